#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QObject>
#include <QString>

namespace TervalonCore {

// Puts the application's own settings pages into the object pool once at
// start-up, before the plug-ins add theirs. Pages of other subsystems are
// handed in by the caller (null ones are left out); the pages of the
// application core are created here on the local settings file.
class TERVALONCORE_EXPORT DefaultConfigPages
{
public:
    struct Pages
    {
        QObject* loggerPage = nullptr;        // the framework's logging page
        QObject* projectPage = nullptr;       // the project manager's page
        QObject* repositoriesPage = nullptr;  // "Repositories"
        QObject* linkedScriptsPage = nullptr; // "Linked Scripts"
        QObject* defaultEditorsPage = nullptr;
        QObject* designTargetsPage = nullptr;
        QObject* vcsGeneralPage = nullptr;
        QObject* shortcutPage = nullptr;      // the action manager's command editor
    };

    // The category the workbench files its settings pages under.
    static QString pageCategory() { return QStringLiteral("GUI::Configuration Pages (IConfigPage)"); }

    // Registers the group provider and every page in the workbench's order;
    // returns the objects registered, in that order.
    static QList<QObject*> registerAll(const QString& settingsPath, const Pages& pages);
};

} // namespace TervalonCore
