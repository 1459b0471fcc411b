#include "editorview.h"
#include "ui_editorview.h"

#include "editingmode.h"
#include "editormanager.h"

#include <corelog.h>
#include <interfaces/iworkbench.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <scripts/scriptmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/questions.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/searchboxwidget.h>
#include <logging/logger.h>
#include <marrowkit/infobar.h>
#include <marrowkit/infobardisplay.h>

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace TervalonCore {

using Interfaces::IEditor;

namespace {

// Replaces a widget's layout by a fresh box layout without margins.
template<typename Layout>
Layout* freshLayout(QWidget* widget)
{
    delete widget->layout();
    auto layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

EditorView::EditorView(IEditor* editor, bool standalone, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::EditorView), m_standalone(standalone),
      m_infoBarDisplay(new Marrowkit::InfoBarDisplay(this))
{
    m_ui->setupUi(this);
    m_ui->btnClose->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_red_16x16.png")));
    m_ui->btnClose->setToolTip(tr("Close Document"));
    m_ui->btnReadOnly->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/locked_16x16.png")));
    m_ui->btnReadOnly->setToolTip(tr("Read-Only Document"));
    m_ui->btnReadOnly->hide();
    m_ui->btnReadOnly->setEnabled(false);
    m_ui->btnLinkScript->setIcon(QIcon(QStringLiteral(":/icons/link_22x22.png")));
    m_ui->btnLinkScript->setToolTip(tr("Link Script"));
    m_ui->btnLinkScript->hide();
    m_ui->btnRunScript->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/task_start_22x22.png")));
    m_ui->btnRunScript->setToolTip(tr("Execute Script"));
    m_ui->btnRunScript->hide();
    connect(m_ui->btnLinkScript, &QToolButton::clicked, this, &EditorView::scriptLink);
    connect(m_ui->btnRunScript, &QToolButton::clicked, this, &EditorView::scriptExecute);
    connect(m_ui->comboEditorSelection, &QComboBox::currentTextChanged, this, &EditorView::changeContainedEditor);

    m_editorLayout = freshLayout<QHBoxLayout>(m_ui->editorWidgetHolder);
    m_extensionLayout = freshLayout<QHBoxLayout>(m_ui->editorExtensionWidget);
    auto infoLayout = freshLayout<QVBoxLayout>(m_ui->widgetInfoBarHolder);
    infoLayout->setSpacing(0);
    m_infoBarDisplay->setTarget(infoLayout, 0);

    if (m_standalone) {
        m_searchBox = new CoreGui::SearchBoxWidget(7, 1, 11);
        m_searchBox->setWholeWordsOnly(false);
        connect(m_searchBox, &CoreGui::SearchBoxWidget::btnClose_clicked, this, &EditorView::handleActionFind,
                Qt::UniqueConnection);
        m_ui->searchBoxHolder->hide();
        freshLayout<QHBoxLayout>(m_ui->searchBoxHolder)->addWidget(m_searchBox);

        Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
        int number = 0;
        QString name = QStringLiteral("trv.context.QuickEditor%1").arg(number);
        while (contexts->hasContext(name))
            name = QStringLiteral("trv.context.QuickEditor%1").arg(++number);
        contexts->registerContext(name, QString());
        m_contextString = name;

        m_findAction = new QAction(QIcon(), QString(), this);
        connect(m_findAction, &QAction::triggered, this, &EditorView::handleActionFind);
        if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager())
            actions->registerAction(QStringLiteral("Edit.Find"), m_findAction, {contexts->contextID(name)});
    }
    // A standalone view hands its search box and find action over from the
    // first editor on.
    setEditor(editor, true);
}

EditorView::~EditorView()
{
    if (m_editorObject && m_editor) {
        // The editor outlives the view: it gets its widget and the box back.
        if (QWidget* widget = m_editor->editorWidget()) {
            widget->removeEventFilter(this);
            m_editorLayout->removeWidget(widget);
            widget->setParent(nullptr);
        }
        if (QWidget* extension = m_editor->extensionWidget()) {
            m_extensionLayout->removeWidget(extension);
            extension->setParent(nullptr);
        }
        if (m_searchBox && m_editor->searchBoxWidget() == m_searchBox)
            m_editor->setSearchBoxWidget(nullptr);
    }
    if (m_standalone && !m_contextString.isEmpty())
        Core::CorvexaCoreApplication::contextManager()->unregisterContext(m_contextString);
    delete m_ui;
}

bool EditorView::hasLiveEditor() const
{
    return m_editor && m_editorObject;
}

void EditorView::setEditor(IEditor* editor, bool release)
{
    IEditor* previous = m_editorObject ? m_editor : nullptr;
    if (previous && release) {
        previous->infoBar->clear();
        m_infoBarDisplay->setInfoBar(nullptr);
        if (QWidget* widget = previous->editorWidget()) {
            widget->close();
            widget->removeEventFilter(this);
            m_editorLayout->removeWidget(widget);
            widget->setParent(nullptr);
        }
        if (QWidget* extension = previous->extensionWidget()) {
            extension->close();
            m_extensionLayout->removeWidget(extension);
            extension->setParent(nullptr);
        }
        disconnect(previous->objectBase(), nullptr, this, nullptr);
        if (previous->document())
            disconnect(previous->document()->objectBase(), nullptr, this, nullptr);
        {
            const QSignalBlocker blocker(m_ui->comboEditorSelection);
            m_ui->comboEditorSelection->clear();
        }
        m_ui->btnReadOnly->hide();
        m_ui->btnLinkScript->hide();
        m_ui->btnRunScript->hide();
        // The File commands reach the editor shown: the one going out leaves
        // the menu-context editors.
        if (previous != editor)
            EditorManager::instance()->unregisterMenuContextEditor(previous);
        // The box belongs to the view or the mode: the editor gives it back.
        if (previous->supportsSearching())
            previous->setSearchBoxWidget(nullptr);
    }
    IEditor* stored = m_editor;
    m_editor = editor;
    m_editorObject = editor ? editor->objectBase() : nullptr;
    if (editor) {
        connect(editor->objectBase(), SIGNAL(displayNameChanged(QString)), this, SLOT(refreshEditorName(QString)));
        connect(editor->objectBase(), SIGNAL(modificationStateChanged(bool)), this,
                SLOT(handleModificationStateChanged(bool)));
        Interfaces::IDocument* document = editor->document();
        if (document)
            connect(document->objectBase(), SIGNAL(readOnlyStateChanged(bool,QString)), this,
                    SLOT(refreshReadOnlyState()));
        refreshEditorName(editor->displayName());
        {
            const QSignalBlocker blocker(m_ui->comboEditorSelection);
            QStringList names = EditorManager::instance()->editorNamesForMimeTypeName(
                document ? document->mimeType() : QString());
            names.removeAll(EditorManager::externalEditorName());
            m_ui->comboEditorSelection->addItems(names);
            m_ui->comboEditorSelection->setCurrentIndex(
                m_ui->comboEditorSelection->findText(editor->editorName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        if (QWidget* widget = editor->editorWidget()) {
            widget->installEventFilter(this);
            m_editorLayout->addWidget(widget);
            widget->show();
        }
        if (QWidget* extension = editor->extensionWidget()) {
            m_extensionLayout->addWidget(extension);
            extension->show();
        }
        const bool script =
            document && ScriptManager::instance()->isKnownScriptType(document->mimeType());
        m_ui->btnLinkScript->setVisible(script);
        m_ui->btnRunScript->setVisible(script);
        m_infoBarDisplay->setInfoBar(editor->infoBar);
        refreshReadOnlyState();
        if (m_standalone) {
            if (editor->supportsSearching()) {
                if (m_findAction)
                    m_findAction->setEnabled(true);
                editor->setSearchBoxWidget(m_searchBox);
            } else {
                if (m_findAction)
                    m_findAction->setEnabled(false);
                m_ui->searchBoxHolder->hide();
            }
        }
    }
    if (release)
        emit containedEditorChanged(editor, stored);
}

bool EditorView::maybeSave()
{
    if (!hasLiveEditor() || !m_editor->document())
        return false;
    if (!m_editor->isModified())
        return true;
    Interfaces::IDocument* document = m_editor->document();
    const QMessageBox::StandardButton answer = Core::Questions::question(
        this, tr("Document modified"),
        tr("Your document has been modified.\n\n%1\n\nDo you want to save your changes?").arg(document->fileName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer != QMessageBox::Yes)
        return true;
    QString error;
    if (document->save(&error, QString(), false))
        return true;
    Core::Question failed;
    failed.icon = QMessageBox::Critical;
    failed.title = tr("Save Operation Failed");
    failed.text = tr("Failed to save changes to file \"%1\". Do you want to continue closing it and lose your "
                     "current changes?")
                      .arg(document->fileName());
    failed.informativeText = error;
    failed.buttons = QMessageBox::NoButton;
    failed.customButtons = {tr("Cancel"), tr("Close")};
    failed.defaultCustomButton = 0;
    // Keeping the changes is the answer that needs no decision.
    const Core::Answer reply = Core::Questions::ask(failed);
    return reply.customButton != 0;
}

bool EditorView::changeContainedEditor(const QString& new_editor_name)
{
    if (!hasLiveEditor() || new_editor_name.isEmpty() || new_editor_name == m_editor->editorName())
        return false;
    if (m_ui->comboEditorSelection->findText(new_editor_name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        return false;
    if (!maybeSave()) {
        const QSignalBlocker blocker(m_ui->comboEditorSelection);
        m_ui->comboEditorSelection->setCurrentIndex(
            m_ui->comboEditorSelection->findText(m_editor->editorName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        return false;
    }
    EditorManager* manager = EditorManager::instance();
    IEditor* previous = m_editor;
    // The editor going out leaves the menu-context editors before its
    // replacement joins them, so the file stays among the recent files.
    const bool wasMenuContext = manager->unregisterMenuContextEditor(previous);
    QString error;
    IEditor* replacement = nullptr;
    if (m_editor->isTemporary()) {
        const QByteArray data = m_editor->document() ? m_editor->document()->editorData() : QByteArray();
        const int zero = data.indexOf('\0');
        replacement = manager->createEditorForContents(QString::fromUtf8(zero < 0 ? data : data.left(zero)), &error,
                                                       new_editor_name, false, false);
    } else {
        replacement = manager->createEditorForPath(m_editor->document()->fileName(), &error, new_editor_name, false,
                                                   false);
    }
    if (!replacement) {
        if (wasMenuContext)
            manager->registerMenuContextEditor(previous);
        logPriorityError(error);
        const QSignalBlocker blocker(m_ui->comboEditorSelection);
        m_ui->comboEditorSelection->setCurrentIndex(
            m_ui->comboEditorSelection->findText(m_editor->editorName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        return false;
    }
    setEditor(replacement, true);
    if (m_standalone) {
        manager->registerMenuContextEditor(replacement);
    } else {
        // The Editing mode's registry follows the editor shown.
        manager->editingModeUnregisterEditor(previous, true);
        manager->editingModeRegisterEditor(replacement, nullptr, false);
    }
    previous->objectBase()->deleteLater();
    if (!m_standalone)
        manager->editingModeFocusOnActiveEditor();
    return true;
}

void EditorView::on_btnClose_clicked()
{
    if (!hasLiveEditor())
        return;
    if (!m_standalone) {
        EditorManager::instance()->editingModeDeleteEditor(m_editor, false);
        return;
    }
    if (!maybeSave())
        return;
    Interfaces::IWorkbench::instance()->showDesignBasedSideWidgets();
    IEditor* previous = m_editor;
    setEditor(nullptr, true);
    EditorManager::instance()->unregisterMenuContextEditor(previous);
    delete previous->objectBase();
    deleteLater();
}

void EditorView::on_btnReadOnly_clicked()
{
    if (!hasLiveEditor() || !m_editor->document())
        return;
    m_editor->editorWatcherDisable();
    const QString file = m_editor->document()->fileName();
    if (QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteUser)) {
        m_editor->document()->refreshReadOnlyState();
        refreshReadOnlyState();
    } else {
        Core::Questions::critical(nullptr, tr("Operation Failed"), tr("Failed to make file \"%1\" writable").arg(file));
    }
    // The permission change is our own: the watcher listens again.
    m_editor->editorWatcherEnable();
}

bool EditorView::saveBeforeScript()
{
    if (!m_editor->isModified())
        return true;
    QString error;
    if (m_editor->document()->save(&error, QString(), false))
        return true;
    Core::Questions::critical(nullptr, tr("Save Operation Failed"),
                              tr("Failed to save changes to file \"%1\". Your file needs to be saved before the script "
                                 "can be executed.")
                                  .arg(m_editor->document()->fileName()),
                              error);
    return false;
}

void EditorView::scriptLink()
{
    if (!hasLiveEditor() || !m_editor->document() || !saveBeforeScript())
        return;
    const QString file = m_editor->document()->fileName();
    ScriptManager* scripts = ScriptManager::instance();
    if (!scripts->isLinkedScript(file)) {
        QString error;
        if (!scripts->constructScriptedAction(file, true, &error)) {
            Core::Questions::critical(nullptr, tr("Failed To Link Script"), error);
            return;
        }
    }
    auto config = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    if (!config) {
        Interfaces::IWorkbench::instance()->showConfigurationWidget();
        config = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    }
    if (!config) {
        logPriorityError(tr("Cannot open editor settings, the configuration widget of your "
                            "application is not set up "
                            "correctly."));
        return;
    }
    if (config->hasPage(QStringLiteral("Scripting"))) {
        config->setActivePage(QStringLiteral("Scripting"));
        config->show();
    } else {
        logPriorityError(tr("Cannot open editor settings, the editor settings page is not "
                            "available in your application."));
    }
}

void EditorView::scriptExecute()
{
    if (!hasLiveEditor() || !m_editor->document() || m_editor->isTemporary() || !saveBeforeScript())
        return;
    QString error;
    if (!ScriptManager::instance()->executeScriptFromFile(m_editor->document()->fileName(), &error))
        Core::Questions::critical(nullptr, tr("Script Execution Failed"), error);
}

void EditorView::refreshEditorName(const QString& name)
{
    const bool modified = hasLiveEditor() && m_editor->isModified();
    m_ui->lblEditorName->setText(modified ? name + QLatin1Char('*') : name);
}

void EditorView::handleModificationStateChanged(bool new_state)
{
    Q_UNUSED(new_state)
    if (hasLiveEditor())
        refreshEditorName(m_editor->displayName());
}

void EditorView::refreshReadOnlyState()
{
    if (!hasLiveEditor() || !m_editor->document())
        return;
    Interfaces::IDocument* document = m_editor->document();
    m_ui->btnReadOnly->setVisible(document->isFileReadOnly());
    m_ui->btnReadOnly->setEnabled(!m_editor->isTemporary() && !document->readOnlyOverwrite());
}

void EditorView::handleActionFind()
{
    if (!m_standalone || !hasLiveEditor())
        return;
    if (!m_searchActive) {
        m_searchActive = true;
        m_ui->searchBoxHolder->show();
    }
    m_editor->toggleSearchActive(true);
    if (m_searchBox)
        m_searchBox->setEditorFocus(true);
}

bool EditorView::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && hasLiveEditor() && object == m_editor->editorWidget()) {
        Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
        const QString own = m_standalone ? m_contextString : QStringLiteral("Context.EditingMode");
        contexts->setNewContext(contexts->contextID(own));
        contexts->appendContext(contexts->contextID(m_editor->contextString()));
    }
    return QWidget::eventFilter(object, event);
}

} // namespace TervalonCore
