#include "configurationwidget.h"
#include "ui_configurationwidget.h"

#include "corvexaapplication.h"
#include "helpmanager.h"
#include "iconfigpage.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QCloseEvent>
#include <QEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace CoreGui {
namespace {

constexpr int kGroupListLeastWidth = 160;

const char kConfigPageIid[] = "com.Corvexa.CoreGui.IConfigPage/1.0";
const char kGroupProviderIid[] = "com.Corvexa.CoreGui.IGroupedConfigPageInfoProvider/1.0";

QString groupName(Interfaces::IConfigPage* page, bool categorized)
{
    const Core::CorvexaCategory category = page->configPageCategory();
    if (categorized)
        return category.isEmpty() ? page->configPageTitle() : category.toString(QStringLiteral(" / "));
    if (category.isEmpty())
        return page->configPageTitle();
    return category.toString(QStringLiteral(" / ")) + QStringLiteral(" / ") + page->configPageTitle();
}

} // namespace

ConfigurationWidget::ConfigurationWidget(int displayMode, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ConfigurationWidget)
{
    Q_UNUSED(displayMode)
    m_ui->setupUi(this);
    m_ui->splitter->setStretchFactor(1, 1);
    connect(m_ui->listGroups, &QListWidget::currentRowChanged, this, &ConfigurationWidget::showGroup);
    connect(m_ui->buttonBox, &QDialogButtonBox::clicked, this, &ConfigurationWidget::handleButton);
}

ConfigurationWidget::~ConfigurationWidget()
{
    detachPages();
    delete m_ui;
}

void ConfigurationWidget::setCategorizedTabDisplay(bool enabled)
{
    if (m_categorizedTabs == enabled)
        return;
    m_categorizedTabs = enabled;
    rebuild();
}

void ConfigurationWidget::initialize(const QList<QObject*>& pages)
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    m_followPool = pages.isEmpty();
    const QList<QObject*> objects = m_followPool
        ? pool->registeredInterfaces(QString::fromLatin1(kConfigPageIid))
        : pages;
    for (QObject* object : objects)
        addPageObject(object);
    if (m_followPool) {
        connect(pool, &Core::ObjectManager::newObjectAdded, this,
                &ConfigurationWidget::handlePoolObjectAdded, Qt::UniqueConnection);
    }
    rebuild();
}

void ConfigurationWidget::addPageObject(QObject* object)
{
    auto* page = object ? qobject_cast<Interfaces::IConfigPage*>(object) : nullptr;
    if (!page || m_pages.contains(page) || !page->configPageWidget())
        return;
    m_pages.append(page);
    // By the time destroyed() arrives the page's interface is gone: forget it
    // without calling into it.
    connect(object, &QObject::destroyed, this, [this, page] {
        m_pages.removeAll(page);
        m_initialized.remove(page);
        for (Group& group : m_groups)
            group.pages.removeAll(page);
    });
}

void ConfigurationWidget::handlePoolObjectAdded(QObject* object)
{
    const int before = m_pages.size();
    addPageObject(object);
    if (m_pages.size() != before)
        rebuild();
}

bool ConfigurationWidget::hasPage(const QString& title) const
{
    for (Interfaces::IConfigPage* page : m_pages) {
        if (page->configPageTitle() == title)
            return true;
    }
    return false;
}

bool ConfigurationWidget::setActivePage(const QString& title)
{
    for (int row = 0; row < m_groups.size(); ++row) {
        const Group& group = m_groups.at(row);
        for (int index = 0; index < group.pages.size(); ++index) {
            Interfaces::IConfigPage* page = group.pages.at(index);
            if (page->configPageTitle() != title)
                continue;
            if (group.tabs) {
                if (isVisible())
                    ensureInitialized(page);
                group.tabs->setCurrentIndex(index);
            }
            m_ui->listGroups->setCurrentRow(row);
            updateForActivePage();
            return true;
        }
    }
    return false;
}

Interfaces::IConfigPage* ConfigurationWidget::activePage() const
{
    const int row = m_ui->listGroups->currentRow();
    if (row < 0 || row >= m_groups.size())
        return nullptr;
    const Group& group = m_groups.at(row);
    if (group.tabs)
        return group.pages.value(group.tabs->currentIndex());
    return group.pages.value(0);
}

QString ConfigurationWidget::activePageTitle() const
{
    Interfaces::IConfigPage* page = activePage();
    return page ? page->configPageTitle() : QString();
}

QStringList ConfigurationWidget::groupNames() const
{
    QStringList names;
    for (const Group& group : m_groups)
        names << group.name;
    return names;
}

bool ConfigurationWidget::isPageInitialized(Interfaces::IConfigPage* page) const
{
    return m_initialized.contains(page);
}

void ConfigurationWidget::applyAll()
{
    for (Interfaces::IConfigPage* page : std::as_const(m_pages)) {
        if (m_initialized.contains(page) && page->supportsApply()) {
            page->configPageApply();
            emit appliedPage(page);
        }
    }
}

bool ConfigurationWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The last moment before a page becomes visible, whichever way the user
    // got to it (list, tab, keyboard).
    if (event->type() == QEvent::Show) {
        if (Interfaces::IConfigPage* page = pageForWidget(watched))
            ensureInitialized(page);
    }
    return QWidget::eventFilter(watched, event);
}

void ConfigurationWidget::rebuild()
{
    const QString current = activePageTitle();
    detachPages();
    m_ui->listGroups->blockSignals(true);
    m_ui->listGroups->clear();
    m_ui->listGroups->blockSignals(false);
    m_groups.clear();

    QMap<QString, QList<Interfaces::IConfigPage*>> byGroup;
    for (Interfaces::IConfigPage* page : std::as_const(m_pages))
        byGroup[groupName(page, m_categorizedTabs)].append(page);
    for (auto it = byGroup.begin(); it != byGroup.end(); ++it) {
        Group group;
        group.name = it.key();
        group.pages = it.value();
        std::stable_sort(group.pages.begin(), group.pages.end(),
                         [](Interfaces::IConfigPage* a, Interfaces::IConfigPage* b) {
                             return a->configPageTitle() < b->configPageTitle();
                         });
        group.icon = groupIcon(group.pages.first());
        group.container = new QWidget;
        auto* layout = new QVBoxLayout(group.container);
        layout->setContentsMargins(0, 0, 0, 0);
        if (group.pages.size() > 1) {
            group.tabs = new QTabWidget(group.container);
            for (Interfaces::IConfigPage* page : std::as_const(group.pages))
                group.tabs->addTab(page->configPageWidget(), page->configPageIcon(), page->configPageTitle());
            connect(group.tabs, &QTabWidget::currentChanged, this, &ConfigurationWidget::updateForActivePage);
            layout->addWidget(group.tabs);
        } else {
            layout->addWidget(group.pages.first()->configPageWidget());
        }
        for (Interfaces::IConfigPage* page : std::as_const(group.pages))
            page->configPageWidget()->installEventFilter(this);
        m_ui->stackedGroups->addWidget(group.container);
        m_groups.append(group);
        new QListWidgetItem(group.icon, group.name, m_ui->listGroups);
    }
    fitGroupListToNames();
    if (!m_groups.isEmpty() && !setActivePage(current))
        m_ui->listGroups->setCurrentRow(0);
    updateForActivePage();
}

// The list is as wide as its longest name, so that no group's name is cut.
void ConfigurationWidget::fitGroupListToNames()
{
    QListWidget* list = m_ui->listGroups;
    const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                       + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(qMax(kGroupListLeastWidth, needed));
}

void ConfigurationWidget::detachPages()
{
    // Pages belong to the object pool, not to this window.
    for (const Group& group : std::as_const(m_groups)) {
        for (Interfaces::IConfigPage* page : group.pages) {
            if (QWidget* widget = page->configPageWidget()) {
                widget->removeEventFilter(this);
                widget->hide();
                widget->setParent(nullptr);
            }
        }
        m_ui->stackedGroups->removeWidget(group.container);
        delete group.container;
    }
    m_groups.clear();
}

QIcon ConfigurationWidget::groupIcon(Interfaces::IConfigPage* page) const
{
    const Core::CorvexaCategory category = page->configPageCategory();
    if (!m_categorizedTabs || category.isEmpty())
        return page->configPageIcon();
    const QList<QObject*> providers = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QString::fromLatin1(kGroupProviderIid));
    for (QObject* object : providers) {
        auto* provider = qobject_cast<Interfaces::IGroupedConfigPageInfoProvider*>(object);
        if (provider && provider->isProviderForCategory(category))
            return provider->groupedConfigPageIcon(category);
    }
    return page->configPageIcon();
}

void ConfigurationWidget::showGroup(int row)
{
    if (row < 0 || row >= m_groups.size())
        return;
    m_ui->stackedGroups->setCurrentWidget(m_groups.at(row).container);
    updateForActivePage();
}

void ConfigurationWidget::ensureInitialized(Interfaces::IConfigPage* page)
{
    if (!page || m_initialized.contains(page))
        return;
    m_initialized.insert(page);
    page->configPageInitialize();
}

void ConfigurationWidget::updateForActivePage()
{
    Interfaces::IConfigPage* page = activePage();
    m_ui->lblPageTitle->setText(page ? page->configPageTitle() : QString());
    m_ui->buttonBox->button(QDialogButtonBox::Apply)->setEnabled(page && page->supportsApply());
    m_ui->buttonBox->button(QDialogButtonBox::RestoreDefaults)->setEnabled(page && page->supportsRestoreDefaults());
    m_ui->buttonBox->button(QDialogButtonBox::Help)->setEnabled(page && !page->configPageHelpID().isEmpty());
}

void ConfigurationWidget::handleButton(QAbstractButton* button)
{
    Interfaces::IConfigPage* page = activePage();
    switch (m_ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok:
        applyAll();
        hide();
        break;
    case QDialogButtonBox::Apply:
        applyAll();
        break;
    case QDialogButtonBox::Close:
        discardUnappliedEdits();
        hide();
        break;
    case QDialogButtonBox::RestoreDefaults:
        if (page && page->supportsRestoreDefaults())
            page->configPageRestoreDefaults();
        break;
    case QDialogButtonBox::Help:
        if (page && !page->configPageHelpID().isEmpty())
            CorvexaApplication::helpManager()->requestUrlDisplay(QUrl(page->configPageHelpID()));
        break;
    default:
        break;
    }
}

void ConfigurationWidget::closeEvent(QCloseEvent* event)
{
    discardUnappliedEdits();
    QWidget::closeEvent(event);
}

// Closing without OK or Apply throws the edits away: each page shown so far
// is initialised again from the stored settings when it is next shown, and
// until then Apply and OK leave it alone.
void ConfigurationWidget::discardUnappliedEdits()
{
    m_initialized.clear();
}

Interfaces::IConfigPage* ConfigurationWidget::pageForWidget(QObject* widget) const
{
    for (Interfaces::IConfigPage* page : m_pages) {
        if (page->configPageWidget() == widget)
            return page;
    }
    return nullptr;
}

} // namespace CoreGui
