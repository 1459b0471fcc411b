#include "qscicodeeditor.h"

#include "qscicodeeditorsettings.h"

#include <editors/editormanager.h>
#include <interfaces/ieditor.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QFontMetrics>
#include <QWheelEvent>

namespace Editing {

QSciCodeEditor::QSciCodeEditor(TervalonCore::Interfaces::IEditor* editor, QWidget* parent)
    : QsciScintilla(parent), m_editor(editor)
{
    setUtf8(true);
    if (auto* manager = TervalonCore::EditorManager::instance()) {
        m_settings = qobject_cast<QSciCodeEditorSettings*>(
            manager->editorSettingsStorageObject(QStringLiteral("Text Editor")));
    }
    if (m_settings) {
        connect(m_settings, &QSciCodeEditorSettings::modificationStateChanged, this, &QSciCodeEditor::refreshSettings);
        refreshSettings();
    }
    registerActions();
    connect(this, &QsciScintilla::cursorPositionChanged, this, &QSciCodeEditor::refreshActions);
    connect(this, &QsciScintilla::selectionChanged, this, &QSciCodeEditor::refreshActions);
    connect(this, &QsciScintilla::textChanged, this, &QSciCodeEditor::refreshActions);
    connect(Core::CorvexaCoreApplication::contextManager(), &Core::ContextManager::finishedAppendContext, this,
            &QSciCodeEditor::handleContextAppended);
}

QSciCodeEditor::~QSciCodeEditor() = default;

QAction* QSciCodeEditor::editAction(const QString& command_id) const
{
    for (const auto& entry : m_actions) {
        if (entry.first == command_id)
            return entry.second;
    }
    return nullptr;
}

void QSciCodeEditor::registerActions()
{
    if (m_actionsRegistered || !m_editor)
        return;
    const QList<int> contexts{Core::CorvexaCoreApplication::contextManager()->contextID(m_editor->contextString())};
    const QList<QPair<QString, void (QSciCodeEditor::*)()>> rows{
        {QStringLiteral("Edit.Undo"), &QsciScintilla::undo},
        {QStringLiteral("Edit.Redo"), &QsciScintilla::redo},
        {QStringLiteral("Edit.Copy"), &QsciScintilla::copy},
        {QStringLiteral("Edit.Cut"), &QsciScintilla::cut},
        {QStringLiteral("Edit.Paste"), &QsciScintilla::paste},
        {QStringLiteral("Edit.Clear"), &QsciScintilla::clear},
    };
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    for (const auto& row : rows) {
        auto* action = new QAction(QIcon(), QString(), this);
        connect(action, &QAction::triggered, this, row.second);
        m_actions.append({row.first, action});
    }
    auto* select_all = new QAction(QIcon(), QString(), this);
    connect(select_all, &QAction::triggered, this, [this] { selectAll(true); });
    m_actions.append({QStringLiteral("Edit.SelectAll"), select_all});
    if (actions) {
        for (const auto& entry : m_actions)
            actions->registerAction(entry.first, entry.second, contexts);
    }
    m_actionsRegistered = true;
    refreshActions();
}

void QSciCodeEditor::refreshActions()
{
    if (!m_actionsRegistered)
        return;
    const bool selected = hasSelectedText();
    editAction(QStringLiteral("Edit.Copy"))->setEnabled(selected);
    editAction(QStringLiteral("Edit.Cut"))->setEnabled(selected && !isReadOnly());
    editAction(QStringLiteral("Edit.Undo"))->setEnabled(isUndoAvailable());
    editAction(QStringLiteral("Edit.Redo"))->setEnabled(isRedoAvailable());
}

void QSciCodeEditor::handleContextAppended(int context)
{
    if (m_editor && context == Core::CorvexaCoreApplication::contextManager()->contextID(m_editor->contextString()))
        refreshActions();
}

void QSciCodeEditor::refreshSettings()
{
    if (!m_settings)
        return;
    setFont(m_settings->editorFont());
    QWidget::setFont(m_settings->editorFont());
    setMarginsFont(m_settings->marginsFont());
    setMarginWidth(0, QFontMetrics(m_settings->marginsFont()).horizontalAdvance(QStringLiteral("00000")) + 6);
    setMarginLineNumbers(0, true);
    setMarginsBackgroundColor(QColor(QStringLiteral("#cccccc")));
    if (QsciLexer* current = lexer()) {
        current->setDefaultFont(font());
        current->setFont(font(), -1);
        setLexer(nullptr);
        setLexer(current);
    }
    setIndentationsUseTabs(m_settings->indentationUseTabs());
    setIndentationWidth(m_settings->indentationWidth());
    setBraceMatching(static_cast<BraceMatch>(m_settings->braceMatching()));
    setCaretLineVisible(m_settings->caretLineVisible());
    setCaretLineBackgroundColor(m_settings->caretLineBackgroundColor());
    setFolding(static_cast<FoldStyle>(m_settings->foldStyle()), 2);
    setWhitespaceVisibility(static_cast<WhitespaceVisibility>(m_settings->whitespaceVisibility()));
    setWrapMode(static_cast<WrapMode>(m_settings->wrapMode()));
    setWrapVisualFlags(static_cast<WrapVisualFlag>(m_settings->wrapVisualFlag()), WrapFlagNone, 0);
    setWrapIndentMode(static_cast<WrapIndentMode>(m_settings->wrapIndentMode()));
    setEolVisibility(m_settings->eolVisibility());
    zoomTo(m_settings->zoomFactor());
}

void QSciCodeEditor::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta < 0)
        zoomOut(1);
    else if (delta > 0)
        zoomIn(1);
    event->accept();
}

void QSciCodeEditor::storeZoom()
{
    if (!m_settings)
        return;
    m_settings->setZoomFactor(m_zoom);
    m_settings->writeSettings();
}

void QSciCodeEditor::zoomIn(int range)
{
    m_zoom = qBound(QSciCodeEditorSettings::MinimumZoom, m_zoom + range, QSciCodeEditorSettings::MaximumZoom);
    storeZoom();
    QsciScintilla::zoomTo(m_zoom);
}

void QSciCodeEditor::zoomOut(int range)
{
    m_zoom = qBound(QSciCodeEditorSettings::MinimumZoom, m_zoom - range, QSciCodeEditorSettings::MaximumZoom);
    storeZoom();
    QsciScintilla::zoomTo(m_zoom);
}

void QSciCodeEditor::zoomTo(int size)
{
    m_zoom = qBound(QSciCodeEditorSettings::MinimumZoom, size, QSciCodeEditorSettings::MaximumZoom);
    QsciScintilla::zoomTo(m_zoom);
}

} // namespace Editing
