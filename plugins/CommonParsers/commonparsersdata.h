#pragma once

#include "availablepropertyprovider.h"
#include "standarddesignviewextensions.h"

#include <archiving/zipper.h>
#include <designs/designconstructor.h>
#include <views/designtabdefaultprovider.h>

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWizard;

namespace TervalonCore {
class NewDesignWizardPage;
}

namespace Plugins {

// Set on a design read from an IP-XACT component that this program did not
// write, until its first save into that file: the save keeps a copy of the
// file as it was and says what it changed.
inline constexpr char ForeignComponentProperty[] = "cvx.foreignComponent";

// The private data of the standard parsers plug-in: its eight actions and
// the service objects it publishes in the object pool.
struct CommonParsersData
{
    QAction* actionExportDesign = nullptr;
    QAction* actionImportDesign = nullptr;
    QAction* actionImportIpXactFile = nullptr;
    QAction* actionExportArchive = nullptr;
    QAction* actionImportArchive = nullptr;
    // The create actions have no parent: the add-design dialog places them.
    QAction* actionCreateEmptyDesign = nullptr;
    QAction* actionCreateDesignFromFolder = nullptr;
    QAction* actionCreateExampleDesign = nullptr;

    // The create-design wizards, built on their first run and kept, so a
    // later run shows what the user last entered.
    QWizard* emptyDesignWizard = nullptr;
    TervalonCore::NewDesignWizardPage* emptyDesignPage = nullptr;
    QWizard* folderDesignWizard = nullptr;
    TervalonCore::NewDesignWizardPage* folderDesignPage = nullptr;
    QWizard* exampleDesignWizard = nullptr;
    TervalonCore::NewDesignWizardPage* exampleDesignPage = nullptr;

    // The archiver of archive creation and import.
    TervalonCore::Zipper zipper;

    // The document each design's last save wrote, with the bytes it became:
    // the design's next save starts from it instead of parsing those bytes
    // again, as long as the design still holds them. Dropped with the design.
    struct KeptDocument
    {
        QDomDocument document;
        QByteArray text;
    };
    QHash<const QObject*, KeptDocument> keptDocuments;

    // Why the last read or write failed: the errors of its task ("Opening"
    // or "Saving"), or a message of its own where it failed before a task
    // began. Both are reset when the next read or write starts.
    QPointer<QObject> lastFileTask;
    QString lastFailure;
    // The user turned the last read's wizard down (an archive's).
    bool lastCancelled = false;
    // What the user must know of a read or write that succeeded (a design
    // opened read-only, a copy kept of what a write replaced); reset with the
    // failures above.
    QStringList lastNotes;

    // Published in the object pool by initialize(); they go with the plug-in.
    StandardDesignViewExtensions viewExtensions;
    TervalonCore::DesignConstructor designConstructor;

    // The search page of the create-from-folder wizard.
    QLineEdit* searchFolderEdit = nullptr;
    QCheckBox* searchSubFoldersCheck = nullptr;
    QPlainTextEdit* structureIgnoreText = nullptr;
    QLineEdit* onlyAddFilesEdit = nullptr;
    QLineEdit* ignoreFilesEdit = nullptr;

    AvailablePropertyProvider propertyProvider;
    // Gives every design widget its "Parameters" tab.
    TervalonCore::DesignTabDefaultProvider tabProvider;

    // What initialize() publishes, in order: the view extensions, the design
    // tab provider and the property provider, as they become available.
    QList<QPointer<QObject>> serviceObjects;
};

} // namespace Plugins
