#pragma once

#include <archiving/zipper.h>

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;

namespace Plugins {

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

    // The archiver of archive creation and import.
    TervalonCore::Zipper zipper;

    // What initialize() publishes, in order: the view extensions, the design
    // tab provider and the property provider, as they become available.
    QList<QPointer<QObject>> serviceObjects;
};

} // namespace Plugins
