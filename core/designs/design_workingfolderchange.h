#pragma once

#include <interfaces/idesign.h>

#include <logging/logger.h>

#include <QString>
#include <QStringList>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class Design;
struct DesignData;

// One run of Design::setWorkingFolderPath: examines the requested folder,
// settles what to do with an existing one (ask, empty, merge or use it),
// puts the folder in place on disk and re-bases the design. The caller holds
// the design's working folder mutex for the whole run. Every refusal is
// decided before anything on disk is touched, so a refused change leaves all
// files as they were.
class WorkingFolderChange
{
public:
    using Handling = Interfaces::IDesign::ExistingFolderHandling;

    WorkingFolderChange(Design* design, DesignData* data, const QString& path, bool physical_folder,
                        Handling handling, bool notify_information_change, bool save_after_change,
                        Core::Interfaces::ITask* task);

    bool run();
    // Whether the design now points at a new path; the caller emits
    // workingFolderPathChanged with path() once the mutex is released.
    bool pathChanged() const { return m_pathChanged; }
    QString path() const { return m_path; }

    // The path with symbolic links resolved as far as it exists on disk.
    static QString resolvedPath(const QString& path);
    // The design files directly inside a folder, as full paths.
    static QStringList designFilesIn(const QString& folder);

private:
    enum PromptResult { PromptDecided, PromptChoseFolder, PromptCancelled };

    bool repoint();
    bool setUpPhysicalFolder();
    void examineTarget();
    bool settleHandling();
    PromptResult prompt();
    PromptResult promptWithDesignFiles();
    PromptResult promptNotEmpty();
    PromptResult chooseOtherFolder();
    bool refusedAgainstCurrentFolder(const QString& old_path);
    bool applyHandling();
    bool emptyTarget();
    bool mergeWithTarget();
    bool refusedForHeldPartner(const QString& partner_file) const;
    QString mergePartnerFile() const;
    int instancePortHolding(const QString& design_file, int* open_count) const;
    Interfaces::IDesign* obtainPartner(const QString& design_file, bool opened_elsewhere) const;
    bool takeOverMergedDesign(Interfaces::IDesign* merged);
    void releasePartner(Interfaces::IDesign* partner, bool partner_open);
    bool putFolderInPlace(const QString& old_path);
    bool renameFolder(const QString& old_path);
    bool moveFolderContents(const QString& old_path);
    bool createFolder();
    bool commit(const QString& old_path);
    bool setupFailed();
    void saveIfAsked();

    void log(const QString& message, Logging::Logger::MessageType type) const;
    void logPriority(const QString& message, Logging::Logger::MessageType type) const;
    bool isCommandLine() const;
    QString quotedName() const;

    Design* m_design;
    DesignData* d;
    QString m_path;
    bool m_physical;
    Handling m_handling;
    bool m_notify;
    bool m_save;
    Core::Interfaces::ITask* m_task;

    bool m_wasEmpty = false;
    bool m_targetExisted = false;
    bool m_samePath = false;
    bool m_mayRename = false;
    bool m_removeOld = false;
    bool m_pathChanged = false;
    QStringList m_designFiles;
};

} // namespace TervalonCore
