#include "designbuildtab.h"

#include "buildmanagementwidget.h"

#include <designs/design.h>

namespace BuildBase {

struct DesignBuildTab::Data
{
    QPointer<TervalonCore::Design> design;
    bool bound = false;
    TervalonCore::Interfaces::IDesign* boundInterface = nullptr;
    QString designWidgetName;
    QPointer<BuildManagementWidget> page;
};

DesignBuildTab::DesignBuildTab(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("Build Properties Tab"));
    initializeManagementWidget();
}

DesignBuildTab::~DesignBuildTab()
{
    // The page belongs to the design widget that placed it; one never placed
    // goes with the tab.
    if (d->page && !d->page->parent())
        delete d->page.data();
    delete d;
}

void DesignBuildTab::initializeManagementWidget()
{
    d->page = new BuildManagementWidget(BuildManagementWidget::DesignTabMode);
}

BuildManagementWidget* DesignBuildTab::page() const
{
    return d->page;
}

QWidget* DesignBuildTab::tabWidget()
{
    if (d->designWidgetName != QLatin1String("MainDesignWidget"))
        return nullptr;
    return d->page;
}

QString DesignBuildTab::tabText() const
{
    return QStringLiteral("Builds");
}

QString DesignBuildTab::tabBefore() const
{
    return QString();
}

void DesignBuildTab::setDesign(TervalonCore::Interfaces::IDesign* design, bool)
{
    TervalonCore::Interfaces::IDesign* current = d->boundInterface;
    if (d->bound && !d->design)
        current = nullptr;
    if (design == current)
        return;
    if (d->design)
        disconnect(d->design.data(), nullptr, this, nullptr);
    if (!design)
        return;
    d->design = qobject_cast<TervalonCore::Design*>(design->objectBase());
    d->boundInterface = d->design ? design : nullptr;
    d->bound = d->design != nullptr;
    if (d->page && d->design)
        d->page->setDesign(design);
}

TervalonCore::Interfaces::IDesign* DesignBuildTab::design() const
{
    return d->design ? d->boundInterface : nullptr;
}

void DesignBuildTab::refreshForDesignState(bool, bool) {}

void DesignBuildTab::setDesignWidgetName(const QString& name)
{
    d->designWidgetName = name;
}

BuildSystemDefaultDesignTabProvider::BuildSystemDefaultDesignTabProvider(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Build System Default Design Tab Provider"));
}

QStringList BuildSystemDefaultDesignTabProvider::providedDesignTabs(TervalonCore::DesignIdParameters) const
{
    return QStringList{tr("DesignBuildTab")};
}

TervalonCore::Interfaces::IDesignTab* BuildSystemDefaultDesignTabProvider::designTab(const QString& name) const
{
    if (name != tr("DesignBuildTab"))
        return nullptr;
    return new DesignBuildTab;
}

} // namespace BuildBase
