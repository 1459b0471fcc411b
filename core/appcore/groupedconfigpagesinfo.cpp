#include "groupedconfigpagesinfo.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace TervalonCore {

namespace {

struct Group
{
    const char* category;
    const char* icon;
};

const Group s_groups[] = {
    {"General", ":/icons/icon_64.ico"},
    {"Scripting", ":/icons/script_file_16x16.png"},
    {"Designs", ":/icons/mode_designs_64x64.png"},
    {"Builds", ":/corvexa/coregui/icons/task_start_22x22.png"},
    {"Version Control", ":/icons/version_control_48x48.png"},
    {"Environment", ":/icons/config_env_48x48.png"},
};

const Group* findGroup(const Core::CorvexaCategory& category)
{
    for (const Group& group : s_groups) {
        if (category == Core::CorvexaCategory(QStringList{QLatin1String(group.category)}))
            return &group;
    }
    return nullptr;
}

const QString s_helpBase = QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/");

void applyTitleRule(CoreGui::Interfaces::IConfigPage* page)
{
    const QString title = page->configPageTitle();
    if (title == QLatin1String("Editor Options")) {
        page->setConfigPageCategory(
            Core::CorvexaCategory(QStringList{GroupedConfigPagesInfo::tr("Editing")}));
    } else if (title == QLatin1String("Plugins")) {
        page->setConfigPageCategory(Core::CorvexaCategory(QStringList{QStringLiteral("Environment")}));
        page->setConfigPageHelpID(s_helpBase + QStringLiteral("page_extensions_managing.html"));
    } else if (title == QLatin1String("Projects")) {
        page->setConfigPageHelpID(s_helpBase + QStringLiteral("page_projects.html"));
    } else if (title == QLatin1String("Shortcuts")) {
        page->setConfigPageHelpID(s_helpBase + QStringLiteral("page_shortcuts.html"));
    }
}

} // namespace

GroupedConfigPagesInfo::GroupedConfigPagesInfo(QObject* parent)
    : QObject(parent)
{
    applyTitleRules();
}

void GroupedConfigPagesInfo::applyTitleRules()
{
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0"));
    for (QObject* object : objects) {
        if (auto* page = qobject_cast<CoreGui::Interfaces::IConfigPage*>(object))
            applyTitleRule(page);
    }
}

bool GroupedConfigPagesInfo::isProviderForCategory(const Core::CorvexaCategory& category) const
{
    return findGroup(category) != nullptr;
}

QIcon GroupedConfigPagesInfo::groupedConfigPageIcon(const Core::CorvexaCategory& category) const
{
    const Group* group = findGroup(category);
    return group ? QIcon(QLatin1String(group->icon)) : QIcon();
}

} // namespace TervalonCore
