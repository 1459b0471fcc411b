#pragma once

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/filekindlisting.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexagui/treenode.h>
#include <marrowkit/infobar.h>

#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QRegularExpressionValidator>

namespace TervalonCore {

class DesignProperty;
class DesignStructure;
class Locker;

namespace Interfaces {
class IDesignViewExtensions;
}

// The private record of a design, shared by the design_*.cpp files.
struct DesignData
{
    QPointer<CoreGui::TreeNode> filesObserver;
    QPointer<CoreGui::TreeNode> foldersObserver;
    QPointer<CoreGui::TreeNode> propertiesObserver;
    QPointer<CoreGui::NamingPolicyFilter> folderNamingFilter;
    QPointer<Core::ActivityPolicyFilter> folderActivityFilter;
    QPointer<CoreGui::TreeNode> buildConfigurationsObserver;
    QPointer<CoreGui::NamingPolicyFilter> buildConfigurationNamingFilter;
    QPointer<Core::ActivityPolicyFilter> buildConfigurationActivityFilter;
    QString designDescription;
    QString lastSeenDesignName;
    bool modified = false;
    QPointer<CoreGui::TreeNode> versionHistoryObserver;
    int versionMajor = 0;
    int versionMinor = 0;
    Interfaces::IDesign* previousVersion = nullptr;
    // Held for the design's life: created by the constructor, deleted by the destructor.
    DesignFolder* workingFolderItem = nullptr;
    QMutex workingFolderMutex;
    bool markedForDeletion = false;
    bool beingDestroyed = false;
    // The closed design's items went before it (Design::releaseItems()).
    bool itemsReleased = false;
    // What the design held on disk was put right before its deletion
    // (Design::leaveToTheEndingProgram()).
    bool diskHoldingsReleased = false;
    bool processingCycleActive = false;
    QString designVendor;
    QString designLibrary = QStringLiteral("global");
    QString designStructureId;
    mutable QPointer<DesignStructure> designStructure;
    QString designTypeName = QStringLiteral("Custom Design");
    bool fileTreeBuilt = false;
    // While the file sets of a design file are imported: what their paths
    // are on disk, one listing per folder (see importFileSets()).
    Core::FileKindListing* importListing = nullptr;
    // While the file sets of a design file are read; a reading given up (see
    // DesignReadingStop) then stops adding its files.
    bool readingDesignFile = false;
    // Made by an import and not opened yet (see Design::setBeingImported()).
    bool beingImported = false;
    DesignItems exportItemFlags = AllDesignItems;
    bool forcedReadOnly = false;
    int busyCount = 0;
    QString busyText;
    int processingCycleDepth = 0;
    // The file-tree nodes that files were added to during the design's
    // processing cycle: each holds its own cycle until the design's ends, so
    // that a batch is announced once per node, not once per file.
    QList<QPointer<CoreGui::TreeNode>> nodesHeldForCycle;
    QList<QPointer<DesignFile>> selectedFiles;
    QList<QPointer<DesignFolder>> selectedFolders;
    QList<QPointer<DesignProperty>> selectedProperties;
    int designStructurePreviousVersion = -1;
    bool flatFileStructure = false;
    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    bool viewExtensionsCollected = false;
    QHash<QString, QPointer<CoreGui::TreeNode>> designFileNodes;
    Core::Interfaces::ITask* activeTask = nullptr;
    QPointer<QObject> activeTaskObject;
    // The text of the design file as UTF-8 (a file's own bytes when it was
    // written in UTF-8): half the size of a decoded copy.
    QByteArray importedFileContents;
    QString exportTargetPath;
    Interfaces::IDesignParser::DesignParserOption exportParserOptions;
    bool workingFolderSet = false;
    bool previousVersionDesign = false;
    Locker* locker = nullptr;
    Marrowkit::InfoBar infoBar;
    int infoBarEntryCounter = 0;
    QFileSystemWatcher designFileWatcher;
    bool designFileChangeMonitoring = false;
    QMutex designFileChangeMutex;
    // Set while a change of the bound structure is handled, so that a change
    // the handling itself causes does not start the handling over again.
    bool handlingStructureChange = false;
    QRegularExpressionValidator* buildConfigurationNameValidator = nullptr;
    // Set while the design clears its containers' modified flags.
    bool clearingSubjects = false;
    // Stored paths of file entries that did not become items of the design
    // (no structure to classify them, refused by it): the user never removed
    // them, so a save keeps their entries as they were read.
    QSet<QString> unreadFileReferences;
    // The file entries and design properties the last export left to be
    // written as text, each in its document as a placeholder
    // (design_export.cpp), and whether the writer asked for them. An entry
    // stands for an item, or for a run of properties written one after the
    // other (with the names they are written with).
    struct TextEntry
    {
        QPointer<AbstractDesignLinkedItem> item;
        QString name;
        int depth = 0;
        QList<QPointer<DesignProperty>> properties;
        QStringList propertyNames;
    };
    mutable QList<TextEntry> textEntries;
    bool exportPlaceholders = false;
    // Every path this design's own file has had (opened from, saved to):
    // the only files a save may clean up as stale. Copies written elsewhere
    // under other names are never among them.
    QStringList ownDesignFilePaths;
    // Set while a rename lets go of the working folder mutex so that the
    // working folder can move; keeps a second rename or name change out.
    bool renameInProgress = false;
    // The design's files by path, in tree order under each key, rebuilt only
    // when the files tree changed since in a way the design did not record
    // in it as it went (an addition of its own is recorded).
    struct FilePathIndex
    {
        QHash<QString, QList<QPointer<DesignFile>>> files;
        // The files tree's generation the index is good for.
        quint64 treeGeneration = 0;
        QPointer<const QObject> observer;
        bool built = false;
    };
    mutable FilePathIndex filePathIndex;
    // The automatic save after items were added or removed runs on a later
    // turn of the event loop, so that a run of single additions (a script
    // adding one file per command) saves a few times rather than per file.
    // The wait grows with the time the last save took.
    QTimer* autoSaveTimer = nullptr;
    bool autoSavePending = false;
    // Files or folders came or went inside the design's processing cycle.
    bool countChangedInCycle = false;
    qint64 lastAutoSaveMs = 0;
};

} // namespace TervalonCore
