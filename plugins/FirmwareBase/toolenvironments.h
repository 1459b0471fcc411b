#pragma once

#include "firmwarebase_global.h"

#include <QString>
#include <QVariantMap>

class QTableWidgetItem;

namespace FirmwareBase {

// The installations of a vendor tool that its settings page lists: named
// folders, the name the user ticked as active, and the entry an environment
// variable gives ("... In Path"), which is listed but never stored. The
// stored list lives in one group of the local settings, under
// "environments" and "active_environment".
struct FIRMWAREBASE_EXPORT ToolEnvironments
{
    // Name to folder, the in-path entry included.
    QVariantMap folders;
    QString activeName;
    QString inPathName;
    QString inPathFolder;
    // The name cells of the active and of the in-path entry in the page's
    // table; null while the table shows none.
    QTableWidgetItem* activeCell = nullptr;
    QTableWidgetItem* inPathCell = nullptr;

    // The stored folders of group with the in-path entry added; active_name
    // is the one the tool's manager reports.
    void read(const QString& group, const QString& active_name, const QString& in_path_name,
              const QString& in_path_folder);
    // Stores the folders but the in-path entry, and the active name through
    // the settings writer; false, with the reason in error, when the
    // settings file could not be written (it then keeps its old content).
    bool write(const QString& group, QString* error = nullptr) const;

    // The active installation's name exactly as the local settings hold it
    // under key in group: empty when none is stored, and a name that is no
    // installation any more as it is. A run that makes its own installation
    // active for a while reads it first and puts it back afterwards.
    static QString storedActiveName(const QString& group, const QString& key);
    // Puts back a name that storedActiveName gave (an empty one removes the
    // key). True when the settings changed; false when they hold that name
    // still, or when the file could not be written (logged with the reason).
    static bool restoreActiveName(const QString& group, const QString& key, const QString& stored);
};

} // namespace FirmwareBase
