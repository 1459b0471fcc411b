#pragma once

#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QObject>

#include <functional>

class QAction;

namespace Core {
class Task;
}

namespace Plugins {

// Keeps a Sigasi project (".project" and ".library_mapping.xml") in the
// working folder of a firmware design. "Create Sigasi Project" (offered by
// the export dialog) copies the two templates and fills them from the
// design; "Sigasi Sync" (on the firmware design widget's parser tool bar)
// writes the design into the project or takes the project's files, name and
// libraries into the design. The project name is the design's name; the
// library of a design file is its category. Every operation works without a
// task as well, logging to the global log, and says whether it succeeded.
class SigasiParser : public QObject,
                     public TervalonCore::Interfaces::IDesignParser,
                     public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    explicit SigasiParser(QObject* parent = nullptr);
    ~SigasiParser() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   TervalonCore::DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory nonFileOutputParserCategory(const QString& name) const override;
    QList<QAction*> actions(Core::CorvexaCategory category,
                            TervalonCore::DesignIdParameters parameters) const override;

    QAction* actionCreateSigasiProject() const { return m_create; }
    QAction* actionSigasiSync() const { return m_sync; }

    static QString projectFileName() { return QStringLiteral(".project"); }
    static QString mappingFileName() { return QStringLiteral(".library_mapping.xml"); }
    static QString notMapped() { return QStringLiteral("not mapped"); }
    static QString projectFilePath(const TervalonCore::Interfaces::IDesign* design);
    static QString mappingFilePath(const TervalonCore::Interfaces::IDesign* design);

    // The two commands on one design (the slots take the one selected design).
    // True when every step succeeded; the user is told either way.
    bool createSigasiProject(TervalonCore::Interfaces::IDesign* design);
    bool sigasiSync(TervalonCore::Interfaces::IDesign* design);

    // The project file: whether a project exists, the design's name written
    // into it, the design renamed after it.
    bool sigasiProjectExists(const TervalonCore::Interfaces::IDesign* design) const;
    bool syncToSigasiProjectFile(TervalonCore::Interfaces::IDesign* design, Core::Task* task);
    bool syncFromSigasiProjectFile(TervalonCore::Interfaces::IDesign* design, Core::Task* task);

    // The library mapping file: the libraries of the design's HDL files (and
    // of the node folders holding them) written into it; read back into the
    // files' categories; compared with the design.
    bool exportLibraryMappingsToSigasi(TervalonCore::Interfaces::IDesign* design, bool update_existing,
                                       Core::Task* task);
    bool importLibraryMappingsFromSigasi(TervalonCore::Interfaces::IDesign* design, Core::Task* task);
    bool areProjectsInSync(TervalonCore::Interfaces::IDesign* design, Core::Task* task) const;

public slots:
    void handle_actionCreateSigasiProject();
    void handle_actionSigasiSync();

private:
    Core::Task* activeTask(const QString& name) const;
    // Copies the two templates into the working folder; false with the
    // failure (what, which file, the system's reason) when one cannot be made.
    bool copyTemplates(TervalonCore::Interfaces::IDesign* design, Core::Task* task, QString* failure);
    // settled, when given, learns whether the project was made before its
    // end is told.
    bool fillProject(TervalonCore::Interfaces::IDesign* design, bool update_existing, Core::Task* task,
                     const std::function<void(bool)>& settled = {});
    bool syncFromSigasi(TervalonCore::Interfaces::IDesign* design, Core::Task* task);

    // Said at a command's end in its message and in the Session Log, beside
    // the command's own log: the links its files replaced, and why a step
    // failed.
    void reportNotesAndFailures(Core::Task* task) const;

    QAction* m_create = nullptr;
    QAction* m_sync = nullptr;
    QStringList m_notes;
    QStringList m_failures;
};

} // namespace Plugins
