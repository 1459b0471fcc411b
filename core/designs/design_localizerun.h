#pragma once

#include <interfaces/idesign.h>

#include <logging/logger.h>

#include <QMap>
#include <QPointer>
#include <QStringList>

namespace Core {
class Task;
}

namespace TervalonCore {

class AbstractDesignLinkedItem;
class Design;
class DesignFile;
class DesignFolder;
class DesignStructure;

// One run of Design::localizeDesign: gathers the design's files and folders
// into a destination laid out by a design structure, re-points the items
// where asked and, on request, leaves a design file at the destination that
// refers to the gathered copies. Internal to the design; lives for one call.
class DesignLocalizeRun
{
public:
    using IDesign = Interfaces::IDesign;

    struct Defaults
    {
        IDesign::LocalizeActions action = IDesign::LocalizeCopy;
        IDesign::LocalizeConflictHandling conflictHandling = IDesign::ConflictPromptUser;
        IDesign::LocalizeDesignReference reference = IDesign::UseNewPaths;
        IDesign::LocalizeTargetPaths targetPath = IDesign::DesignStructureSpecification;
    };

    DesignLocalizeRun(Design* design, const QString& destination,
        IDesign::ExistingFolderHandling handling, const QString& design_structure_id,
        IDesign::LocalizeDesignFileOptions file_options, DesignItems items,
        const Defaults& defaults);
    ~DesignLocalizeRun();
    DesignLocalizeRun(const DesignLocalizeRun&) = delete;
    DesignLocalizeRun& operator=(const DesignLocalizeRun&) = delete;

    bool run();

private:
    enum Outcome { Failed, Skipped, NonExisting, Successful, PartiallySuccessful };

    struct ItemChoices
    {
        IDesign::LocalizeActions action;
        IDesign::LocalizeConflictHandling conflictHandling;
        IDesign::LocalizeDesignReference reference;
        IDesign::LocalizeTargetPaths targetPath;
    };

    // The run (design_localize.cpp)
    bool fail(const QString& error = QString());
    bool destinationIsAcceptable();
    bool prepareDestination();
    bool emptyDestination();
    bool holdsDesignItems(const QString& path) const;
    bool mayNotRemove(const QString& target) const;
    void localizeFolder(DesignFolder* folder);
    void localizeFile(DesignFile* file);
    ItemChoices readChoices(QObject* item);
    QString folderTarget(DesignFolder* folder, const ItemChoices& choices, QString* error) const;
    QString fileTargetFolder(DesignFile* file, const ItemChoices& choices, QString* error) const;
    int askConflict(bool is_file, const QString& target) const;
    static QString stagingPath(const QString& target);
    bool finishOverwrite(AbstractDesignLinkedItem* item, const QString& staged,
        const QString& target, bool copied, IDesign::LocalizeActions action);
    QList<QPointer<AbstractDesignLinkedItem>> itemsInside(DesignFolder* folder) const;
    void followIntoCopy(const QList<QPointer<AbstractDesignLinkedItem>>& items,
        const QString& original, const QString& target);
    void repoint(AbstractDesignLinkedItem* item, const QString& target, bool is_file);
    void checkOldPath(AbstractDesignLinkedItem* item, const QString& original, bool is_file);
    void count(bool is_file, Outcome outcome, const QString& path);
    void step(const QString& text, Logging::Logger::MessageType type = Logging::Logger::Info);
    void log(const QString& text, Logging::Logger::MessageType type = Logging::Logger::Info) const;
    void logSummary();

    // The localized design file (design_localizefile.cpp)
    void prepareLocalizedDesign();
    void abandonLocalizedDesign();
    Outcome addNonExistingFolder(DesignFolder* folder, const QString& target);
    void addLocalizedFolder(DesignFolder* folder, const QString& target, bool moved);
    void addNonExistingFile(DesignFile* file, const QString& target);
    void recordFile(DesignFile* file, const QString& target, bool transferred);
    void completeLocalizedDesign(bool files_ran);
    void dropLocalizedDesign();

    Design* m_design;
    QString m_destination;
    IDesign::ExistingFolderHandling m_handling;
    QString m_structureId;
    IDesign::LocalizeDesignFileOptions m_fileOptions;
    DesignItems m_items;
    Defaults m_defaults;

    Core::Task* m_task = nullptr;
    DesignStructure* m_structure = nullptr;
    bool m_commandLine = false;
    QStringList m_files[5];
    QStringList m_folders[5];
    // Targets this run copied or moved items to.
    QStringList m_madeHere;

    IDesign* m_localized = nullptr;
    bool m_localizedHandedOver = false;
    bool m_savedRespectProjectSettings = true;
    QMap<QString, DesignFile*> m_records;
};

} // namespace TervalonCore
