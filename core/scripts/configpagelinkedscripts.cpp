#include "configpagelinkedscripts.h"
#include "ui_configpagelinkedscripts.h"

#include "abstractscriptedaction.h"
#include "linkedscriptdetailwidget.h"
#include "linkedscriptwidget.h"
#include "scriptmanager.h"

#include <corvexagui/holderlayout.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <mimetypes/mimedatabase.h>
#include <mimetypes/mimetype.h>

#include <QHBoxLayout>

namespace TervalonCore {

namespace {

using CoreGui::placeInHolder;

} // namespace

ConfigPageLinkedScripts::ConfigPageLinkedScripts(QWidget* parent)
    : ConfigPage(tr("Linked Scripts"),
          Core::CorvexaCategory(QStringLiteral("Scripting")),
          QIcon(), parent)
    , ui(new Ui::ConfigPageLinkedScripts)
    , m_list(new LinkedScriptWidget(CoreGui::ObserverWidget::TreeView))
    , m_editor(new LinkedScriptDetailWidget)
{
    ui->setupUi(this);
}

ConfigPageLinkedScripts::~ConfigPageLinkedScripts()
{
    // Until the page is initialised the two widgets have no parent.
    delete m_list;
    delete m_editor;
    delete ui;
}

LinkedScriptWidget* ConfigPageLinkedScripts::linkedScriptWidget() const
{
    return m_list;
}

LinkedScriptDetailWidget* ConfigPageLinkedScripts::detailWidget() const
{
    return m_editor;
}

AbstractScriptedAction* ConfigPageLinkedScripts::currentAction() const
{
    return m_current;
}

void ConfigPageLinkedScripts::configPageInitialize()
{
    placeInHolder(ui->widgetLinkedScriptsHolder, m_list);
    m_list->setObserverContext(ScriptManager::instance()->linkedScriptsObserver());
    connect(m_list, &CoreGui::ObserverWidget::addActionNewItem_triggered, this,
            &ConfigPageLinkedScripts::handleNewLinkedScriptsRequest, Qt::UniqueConnection);
    m_list->initialize();
    m_list->show();
    connect(m_list, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &ConfigPageLinkedScripts::handle_SelectedScriptChanged, Qt::UniqueConnection);

    placeInHolder(ui->widgetSelectedScriptDetailHolder, m_editor);
    ui->widgetSelectedScriptDetailHolder->setEnabled(false);
    m_editor->toggleButtonBox(false);
    ui->widgetSelectedScriptDetailHolder->hide();
}

void ConfigPageLinkedScripts::handle_SelectedScriptChanged(const QList<QObject*>& selected)
{
    // The script shown so far keeps what was edited, even when nothing was.
    if (!selected.isEmpty())
        m_editor->updateActionParameters();
    auto* action = selected.isEmpty() ? nullptr : qobject_cast<AbstractScriptedAction*>(selected.first());
    if (!action) {
        m_current = nullptr;
        ui->widgetSelectedScriptDetailHolder->setEnabled(false);
        ui->widgetSelectedScriptDetailHolder->hide();
        return;
    }
    m_editor->blockSignals(true);
    m_editor->updateFromScriptedAction(action);
    m_editor->blockSignals(false);
    ui->widgetSelectedScriptDetailHolder->setEnabled(true);
    m_current = action;
    ui->widgetSelectedScriptDetailHolder->show();
}

void ConfigPageLinkedScripts::handleNewLinkedScriptsRequest()
{
    ScriptManager* manager = ScriptManager::instance();
    const QMap<QString, LinkedScriptParameters> types = manager->knownScriptTypes();
    if (types.isEmpty()) {
        Core::Questions::information(this, QString(),
                                     tr("No linked script types registered. Make sure you have the plugin loaded "
                                        "of the scripting environment you want to use."));
        return;
    }
    MimeTypes::MimeDatabase* database = DesignStructureManager::instance()->mimeDatabase();
    QStringList filters;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        const MimeTypes::MimeType type = database->mimeTypeForName(it.key());
        if (!type.isValid())
            continue;
        for (const QString& suffix : type.suffixes())
            filters << QStringLiteral("%1 (%2)").arg(type.comment(), QStringLiteral("*.") + suffix);
    }
    const QString path = Core::Questions::getOpenFileName(
        this, tr("Add Linked Script"), CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/scripts"),
        filters.join(QStringLiteral(";;")));
    if (path.isEmpty() || !manager->isKnownScriptType(manager->scriptTypeOfFile(path)))
        return;
    AbstractScriptedAction* action = manager->isLinkedScript(path);
    if (!action)
        action = manager->constructScriptedAction(path, true);
    // The editor shows the script; its header block is written when the
    // selection moves on or the page is applied.
    if (action)
        m_list->selectObject(action);
}

void ConfigPageLinkedScripts::configPageApply()
{
    ScriptManager* manager = ScriptManager::instance();
    manager->linkedScriptsObserver()->setModificationState(
        false, Core::Interfaces::IModificationNotifier::NotifyListeners
                   | Core::Interfaces::IModificationNotifier::NotifySubjects);
    m_editor->updateActionParameters();
    manager->forceLinkedScriptsChangedUpdate();
}

} // namespace TervalonCore
