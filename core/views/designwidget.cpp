#include "designwidget.h"

#include "ui_designwidget.h"

#include "designfilestableproxymodel.h"
#include "designitemstablemodel.h"
#include "designitemstreemodel.h"
#include "designitemstreeproxymodel.h"
#include "designitemswidget.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <items/designfolder.h>

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>

namespace TervalonCore {

namespace {

const char kViewExtensionsId[] = "com.Core.Interfaces.IDesignViewExtensions/1.0";
const char kItemsToolBar[] = "Design Items";

void putInto(QWidget* holder, QWidget* widget)
{
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    widget->setVisible(true);
}

} // namespace

DesignWidget::DesignWidget(bool disable_proxy_models, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::DesignWidget)
    , m_treeModel(new DesignItemsTreeModel(this))
    , m_tableModel(new DesignItemsTableModel(this))
    , m_treeProxy(new DesignItemsTreeProxyModel(this))
    , m_tableProxy(new DesignFilesTableProxyModel(this))
    , m_itemsView(new DesignItemsWidget(CoreGui::ObserverWidget::TreeView))
    , m_versionView(new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TreeView))
    , m_proxyModelsDisabled(disable_proxy_models)
{
    ui->setupUi(this);
    ui->lblDesignLogo->setPixmap(QIcon(QStringLiteral(":/icons/mode_designs_64x64.png")).pixmap(32, 32));
    ui->btnCloseDesign->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_red_16x16.png")));
    ui->tabWidget->setTabText(0, tr("Design Items"));
    ui->tabWidget->setTabText(1, tr("Version History"));
    m_itemsView->setObjectName(QStringLiteral("DesignItemsView"));
    m_itemsView->setCustomTreeModel(m_treeModel);
    m_itemsView->setCustomTableModel(m_tableModel);
    if (!m_proxyModelsDisabled) {
        m_itemsView->setCustomTreeProxyModel(m_treeProxy);
        m_itemsView->setCustomTableProxyModel(m_tableProxy);
    }
    m_versionView->setObjectName(QStringLiteral("DesignVersionView"));
    putInto(ui->widgetDesignFilesHolder, m_itemsView);
    putInto(ui->widgetVersionHistoryHolder, m_versionView);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &DesignWidget::handleActiveTabIndexChanged);
    setEnabled(false);
}

DesignWidget::~DesignWidget()
{
    m_itemsView->setDesign(nullptr);
    // The view goes before the models it shows.
    delete m_itemsView;
    m_itemsView = nullptr;
    m_versionView->setObserverContext(nullptr);
    delete ui;
}

void DesignWidget::initialize()
{
    m_viewExtensions.clear();
    const QList<QObject*> pooled =
        Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QLatin1String(kViewExtensionsId));
    for (QObject* object : pooled) {
        if (auto* extensions = qobject_cast<Interfaces::IDesignViewExtensions*>(object))
            m_viewExtensions.append(extensions);
    }
    // Closing goes through the application's close-design command; without
    // one there is nothing for the button to do.
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    ui->btnCloseDesign->setVisible(actions && actions->command(QStringLiteral("Design.Close")));
}

void DesignWidget::setDesign(Interfaces::IDesign* design)
{
    if (design && design == m_design && m_designObject) {
        setEnabled(true);
        return;
    }
    connectDesign(false);
    m_itemsView->setDesign(nullptr);
    m_design = design;
    m_designObject = design ? design->objectBase() : nullptr;
    if (!m_designObject) {
        m_design = nullptr;
        ui->lblDesignName->setText(tr("No Open Design Selected"));
        ui->lblVersionString->setText(QStringLiteral("v0.000"));
        ui->lblReadOnly->clear();
        m_itemsView->setObserverContext(nullptr);
        m_versionView->setObserverContext(nullptr);
        setEnabled(false);
        return;
    }
    connectDesign(true);
    m_treeModel->design = design;
    m_treeModel->designObject = m_designObject;
    m_treeModel->setExtraRootObservers({design->foldersObserver()});
    m_tableModel->design = design;
    m_tableModel->designObject = m_designObject;
    if (m_itemsView->setObserverContext(design->filesObserver()))
        m_itemsView->initialize(false);
    m_itemsView->setDesign(design);
    if (m_versionView->setObserverContext(design->versionHistoryObserver()))
        m_versionView->initialize();
    const QIcon type_icon = design->designTypeIcon();
    if (!type_icon.isNull())
        ui->lblDesignLogo->setPixmap(type_icon.pixmap(32, 32));
    handle_DesignInformationChanged();
    showVersion(nullptr);
    refreshForDesignState();
    refreshDesignViewExtensions();
    setEnabled(true);
}

void DesignWidget::connectDesign(bool connect_signals)
{
    QObject* object = m_designObject;
    if (!object)
        return;
    if (!connect_signals) {
        disconnect(object, nullptr, this, nullptr);
        return;
    }
    // The design's signals belong to its interface: connected by signature.
    connect(object, SIGNAL(designInformationChanged()), this, SLOT(handle_DesignInformationChanged()));
    connect(object, SIGNAL(designChanged(bool, TervalonCore::DesignDiff*)), this,
            SLOT(handle_DesignModified(bool, TervalonCore::DesignDiff*)));
    // Busy states arrive with the read-only state.
    connect(object, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshForDesignState()));
    connect(object, &QObject::destroyed, this, &DesignWidget::handle_DesignDeleted);
}

Interfaces::IDesign* DesignWidget::design() const
{
    return m_designObject ? qobject_cast<Interfaces::IDesign*>(m_designObject.data()) : nullptr;
}

void DesignWidget::setDesignWidgetName(const QString& name)
{
    m_designWidgetName = name;
    m_treeProxy->setDesignWidgetName(name);
    m_tableProxy->setDesignWidgetName(name);
    m_itemsView->setDesignWidgetName(name);
}

QString DesignWidget::designWidgetName() const
{
    return m_designWidgetName;
}

bool DesignWidget::proxyModelsDisabled() const
{
    return m_proxyModelsDisabled;
}

QString DesignWidget::activeTabName() const
{
    return ui->tabWidget->tabText(ui->tabWidget->currentIndex());
}

void DesignWidget::setActiveTabName(const QString& name, bool emit_signal)
{
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (ui->tabWidget->tabText(i) != name)
            continue;
        const QSignalBlocker blocker(ui->tabWidget);
        ui->tabWidget->setCurrentIndex(i);
        if (emit_signal)
            emit activeTabNameChanged(activeTabName());
        return;
    }
}

QString DesignWidget::designDisplayedName(bool gray_prefix) const
{
    if (!m_design || !m_designObject)
        return QString();
    QString prefix;
    if (!m_design->designVendor().isEmpty())
        prefix += m_design->designVendor().toLower() + QLatin1Char('.');
    if (!m_design->designLibrary().isEmpty())
        prefix += m_design->designLibrary().toLower() + QStringLiteral(". ");
    if (gray_prefix)
        prefix = QStringLiteral("<font color='gray'>") + prefix + QStringLiteral("</font>");
    QString name = prefix + m_design->designName();
    if (m_design->isModified())
        name += QLatin1Char('*');
    return name;
}

CoreGui::ObserverWidget* DesignWidget::itemsView() const
{
    return m_itemsView;
}

DesignItemsWidget* DesignWidget::designItemsWidget() const
{
    return m_itemsView;
}

CoreGui::ObserverWidget* DesignWidget::versionView() const
{
    return m_versionView;
}

void DesignWidget::refreshDesignViewExtensions()
{
    QToolBar* tool_bar = m_itemsView->actionToolBar();
    for (QAction* action : std::as_const(m_extensionActions)) {
        if (tool_bar)
            tool_bar->removeAction(action);
    }
    m_extensionActions.clear();
    if (!m_design || !m_designObject || !tool_bar)
        return;
    const DesignIdParameters parameters = m_design->designIdParameters();
    for (Interfaces::IDesignViewExtensions* extensions : std::as_const(m_viewExtensions)) {
        QString category;
        const QList<QAction*> actions =
            extensions->toolBarActions(QLatin1String(kItemsToolBar), &category, parameters, m_designWidgetName);
        for (QAction* action : actions) {
            if (action)
                m_extensionActions.append(action);
        }
        const QList<QMenu*> menus =
            extensions->toolBarMenus(QLatin1String(kItemsToolBar), parameters, m_designWidgetName);
        for (QMenu* menu : menus) {
            if (menu)
                m_extensionActions.append(menu->menuAction());
        }
    }
    tool_bar->addActions(m_extensionActions);
}

void DesignWidget::handle_DesignInformationChanged()
{
    if (!m_design || !m_designObject)
        return;
    setWindowTitle(designDisplayedName(false));
    ui->lblDesignName->setText(designDisplayedName(true));
}

void DesignWidget::handle_DesignDeleted()
{
    if (m_designObject)
        return;
    ui->lblDesignName->setText(tr("No Design Selected"));
    m_design = nullptr;
    m_itemsView->setObserverContext(nullptr);
    m_versionView->setObserverContext(nullptr);
    setEnabled(false);
}

void DesignWidget::handle_DesignModified(bool new_state, DesignDiff* diff)
{
    Q_UNUSED(new_state)
    if (!m_design || !m_designObject)
        return;
    showVersion(diff);
    ui->lblDesignName->setText(designDisplayedName(true));
}

void DesignWidget::showVersion(DesignDiff* diff)
{
    // Differences to the previous version are not told apart yet: the
    // version is shown plain.
    Q_UNUSED(diff)
    ui->lblVersionString->setText(QStringLiteral("v%1").arg(m_design->versionString(QStringLiteral("."))));
    ui->lblVersionString->setToolTip(QString());
}

void DesignWidget::refreshForDesignState()
{
    if (!m_design || !m_designObject)
        return;
    const bool busy = m_design->isBusy();
    const bool read_only = m_design->isReadOnly();
    m_itemsView->setReadOnly(busy || read_only);
    ui->btnCloseDesign->setEnabled(!busy);
    if (busy) {
        ui->lblReadOnly->setText(QStringLiteral("<font color='red'>(") + m_design->busyString()
                                 + QStringLiteral(")</font>"));
    } else if (read_only) {
        ui->lblReadOnly->setText(QStringLiteral("<font color='red'>(") + tr("Read Only") + QStringLiteral(")</font>"));
    } else {
        ui->lblReadOnly->clear();
    }
}

void DesignWidget::on_btnCloseDesign_clicked()
{
    if (!m_designObject || !m_design)
        return;
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    CoreGui::Command* command = actions ? actions->command(QStringLiteral("Design.Close")) : nullptr;
    if (command && command->action())
        command->action()->trigger();
}

void DesignWidget::showPath(const QString& path)
{
    if (!m_design || !m_designObject)
        return;
    DesignFolder* folder = m_design->hasFolderAtPath(path);
    if (!folder)
        return;
    m_itemsView->selectObject(folder);
    if (QFileInfo(path).isDir())
        setActiveTabName(tr("Design Items"), true);
}

void DesignWidget::handleActiveTabIndexChanged(int index)
{
    Q_UNUSED(index)
    emit activeTabNameChanged(activeTabName());
}

void DesignWidget::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

} // namespace TervalonCore
