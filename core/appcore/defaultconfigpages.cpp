/*
 * Fills the object pool with the settings pages at start-up. Pages built by the caller and pages
 * created here go through the same local add step, so the order of the calls is both the order of
 * registration and the order of the returned list. The title rules are applied last, once the
 * pages are in the pool.
 */
#include "defaultconfigpages.h"

#include "configpagebrowsermodes.h"
#include "configpagedesignsdisplayoptions.h"
#include "configpagedesignsgeneral.h"
#include "configpageenvironment.h"
#include "configpagesidewidgets.h"
#include "groupedconfigpagesinfo.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace TervalonCore {

QList<QObject*> DefaultConfigPages::registerAll(const QString& settingsPath, const Pages& pages)
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const Core::CorvexaCategory category(pageCategory(), QStringLiteral("::"));
    QList<QObject*> registered;
    const auto add = [&](QObject* object, bool categorized) {
        if (!object)
            return;
        // An object the pool refuses is left out of the result, so the list holds just what was
        // really registered.
        if (pool->registerObject(object, categorized ? category : Core::CorvexaCategory()))
            registered.append(object);
    };

    add(new GroupedConfigPagesInfo, false);
    // With false the object is registered under a default-constructed category; the provider, this
    // page and the project page go in that way.
    add(pages.loggerPage, false);
    add(pages.projectPage, false);
    add(new ConfigPageEnvironment(settingsPath), true);
    add(pages.repositoriesPage, true);
    add(new ConfigPageSideWidgets(settingsPath), true);
    add(pages.linkedScriptsPage, true);
    add(new ConfigPageBrowserModes(settingsPath), true);
    add(pages.defaultEditorsPage, true);
    add(new ConfigPageDesignsDisplayOptions(settingsPath), true);
    add(new ConfigPageDesignsGeneral(settingsPath), true);
    add(pages.designTargetsPage, true);
    add(pages.vcsGeneralPage, true);
    add(pages.shortcutPage, true);
    // The framework's projects and shortcut pages come after the provider.
    GroupedConfigPagesInfo::applyTitleRules();
    return registered;
}

} // namespace TervalonCore
