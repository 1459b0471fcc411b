#pragma once

#include "buildstep.h"

#include <corvexacore/factoryitem.h>

#include <functional>

namespace Core {
class LongOperation;
class Task;
}

namespace TervalonCore {

// Places the files a build produced in its working directory in the design
// (referenced in place or copied under the design node they belong to),
// marks them generated, and can remove the build folder afterwards.
class TERVALONCORE_EXPORT BuildStepProcessGeneratedFiles : public Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepProcessGeneratedFiles(QObject* parent = nullptr);
    ~BuildStepProcessGeneratedFiles() override;

    static Core::FactoryItem<QObject, BuildStepProcessGeneratedFiles> factory;
    // What "Let Me Choose When Done" opens: the window that adds items of a
    // folder to the design, installed by whoever provides it.
    using ChooseItemsHandler = std::function<void(Interfaces::IDesign*, const QString&)>;
    static void setChooseItemsHandler(ChooseItemsHandler handler);
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    QMap<QString, int> refresh() override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    void buildAboutToStart() override;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                   TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    // False when the user or the program's end stopped it.
    bool addGeneratedFiles(const QString& folder);
    // The files of the target that lay there when the build began, unchanged.
    QStringList filesFoundBeforeBuild(const QString& target) const;
    void removeAllBut(const QString& target, const QStringList& kept, Core::LongOperation& removing);
    void stopRemoval(const QString& target, qsizetype removed);
    Core::Task* m_task;
};

} // namespace TervalonCore
