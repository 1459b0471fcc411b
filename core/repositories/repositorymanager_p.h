/*
 * Holds what the repository manager remembers between calls: the folder list with its settings,
 * the scan thread and its results, and the lookup tables for name nodes and open designs.
 */
#pragma once

#include "repositoryparameters.h"

#include <interfaces/designidparameters.h>

#include <QFileIconProvider>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QStringList>

class QThread;

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

namespace Interfaces {
class IDesignParser;
}

class RepositoryMode;
class RepositoryScanner;

struct RepositoryManagerData
{
    // Keyed by the path as given; addRepository keeps out keys that differ only in case.
    QMap<QString, RepositoryParameters> repositories;
    CoreGui::TreeNode* root = nullptr;
    QMutex scan_mutex;
    QThread* scan_thread = nullptr;
    RepositoryScanner* scanner = nullptr;
    QMap<QString, DesignIdParameters> scan_cache;
    bool scan_on_startup = true;
    QStringList structure_specified_paths;
    // Written back unchanged when the mode reports no expanded items.
    QStringList expanded_view_items;
    // Refilled by each initialize(); the parsers aren't owned here.
    QList<Interfaces::IDesignParser*> design_parsers;
    QString active_item_file;
    QFileIconProvider icon_provider;
    QHash<QString, QIcon> file_icons;
    bool busy_scanning = false;
    bool scan_completed_once = false;
    bool display_outdated = true;
    bool finalized = false;
    QString outdated_entry_id;
    RepositoryMode* mode = nullptr;
    // The design-name nodes by lower-case vendor, library and name.
    QHash<QString, QPointer<CoreGui::TreeNode>> name_nodes;
    // What the open designs looked like when last seen, by design object.
    QHash<QObject*, DesignIdParameters> followed_designs;
};

} // namespace TervalonCore
