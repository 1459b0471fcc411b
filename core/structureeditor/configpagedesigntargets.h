#pragma once

#include "tervaloncore_global.h"

#include "interfaces/idesignmanager.h"

#include <corvexagui/iconfigpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageDesignTargets;
}

namespace TervalonCore {

// The settings page of the two application-wide default target paths: where
// builds put their output and where exports go, each shown with the macros a
// default target of that kind may use. Edits reach the design manager only
// when the settings window applies them.
class TERVALONCORE_EXPORT ConfigPageDesignTargets : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageDesignTargets(QWidget* parent = nullptr);
    ~ConfigPageDesignTargets() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon configPageIcon() const override { return QIcon(); }
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    void readSettings();
    void writeSettings();
    void setRestartRequired(bool required);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void handleStandardPathChangedExternally(Interfaces::IDesignManager::StandardPath standard_path,
                                             const QString& new_path);

private:
    Ui::ConfigPageDesignTargets* m_ui;
};

} // namespace TervalonCore
