#include "texteditor.h"

#include "qscicodeeditor.h"
#include "texteditordocument.h"
#include "texteditorextensionwidget.h"

#include <corvexagui/searchboxwidget.h>
#include <marrowkit/infobar.h>

#include <Qsci/qsciprinter.h>

#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace Editing {

Core::FactoryItem<QObject, TextEditor> TextEditor::factory;

TextEditor::TextEditor(QObject* parent) : QObject(parent)
{
    m_document = new TextEditorDocument(this);
    connect(m_document, &TextEditorDocument::fileNameChanged, this, &TextEditor::handleFileNameChanged);
    connect(m_document, &TextEditorDocument::readOnlyStateChanged, this, &TextEditor::handleReadOnlyStateChanged);
    m_widget = new QSciCodeEditor(this, nullptr);
    connect(m_widget, &QsciScintilla::cursorPositionChanged, this, &TextEditor::currentPositionChanged);
    connect(m_widget, &QsciScintilla::modificationChanged, this, &TextEditor::handleWidgetModificationChanged);
    m_watcher.setEditor(this);
}

TextEditor::~TextEditor()
{
    // The document's lexer belongs to the document: leave the widget without it first.
    if (m_widget)
        m_widget->setLexer(nullptr);
    delete m_widget;
    delete m_extension;
    delete m_document;
    m_watcher.setEditor(nullptr);
}

Core::InstanceFactoryInfo TextEditor::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.TextEditor"));
}

Core::InstanceFactoryInfo TextEditor::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(m_displayName);
    return info;
}

QSciCodeEditor* TextEditor::editor() const
{
    return m_widget;
}

TervalonCore::Interfaces::IDocument* TextEditor::document()
{
    return m_document;
}

QWidget* TextEditor::editorWidget()
{
    return m_widget;
}

QWidget* TextEditor::extensionWidget()
{
    if (!m_extension)
        m_extension = new TextEditorExtensionWidget(this, nullptr);
    return m_extension;
}

bool TextEditor::open(const QString& file_path, QString* error_msg)
{
    // Loading the text is no edit: the widget's own change signal stays out.
    disconnectWidgetModification();
    const bool opened = m_document->open(file_path, error_msg);
    connectWidgetModification();
    if (!opened)
        return false;
    if (m_widget)
        m_widget->setReadOnly(m_document->isFileReadOnly());
    setModificationState(false, NotifyListeners, false);
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_watcher.addPath(file_path);
    m_temporary = false;
    return true;
}

bool TextEditor::createNew(const QString& contents)
{
    m_temporary = true;
    disconnectWidgetModification();
    m_document->createNew(contents);
    connectWidgetModification();
    if (m_widget)
        m_widget->setReadOnly(false);
    setModificationState(false, NotifyListeners, false);
    return true;
}

int TextEditor::currentLine() const
{
    int line = 0;
    int index = 0;
    if (m_widget)
        m_widget->getCursorPosition(&line, &index);
    return line;
}

int TextEditor::currentColumn() const
{
    int line = 0;
    int index = 0;
    if (m_widget)
        m_widget->getCursorPosition(&line, &index);
    return index;
}

void TextEditor::gotoLine(int line, int column)
{
    if (!m_widget)
        return;
    m_widget->setCursorPosition(line, column);
    // The widget reports a moved cursor only when it next updates its view.
    emit currentPositionChanged(currentLine(), currentColumn());
}

void TextEditor::setDisplayName(const QString& name)
{
    m_displayName = name;
    setObjectName(name);
    emit displayNameChanged(name);
}

void TextEditor::print() const
{
    QsciPrinter printer(QPrinter::ScreenResolution);
    printTo(&printer);
}

bool TextEditor::printTo(QPrinter* printer) const
{
    auto* sci_printer = dynamic_cast<QsciPrinter*>(printer);
    if (!m_widget)
        return false;
    if (sci_printer)
        return sci_printer->printRange(m_widget, -1, -1) >= 0;
    QsciPrinter fallback(QPrinter::ScreenResolution);
    fallback.setOutputFileName(printer->outputFileName());
    fallback.setOutputFormat(printer->outputFormat());
    return fallback.printRange(m_widget, -1, -1) >= 0;
}

bool TextEditor::isModified() const
{
    if (!m_widget)
        return false;
    return m_widget->isModified() || m_modified;
}

void TextEditor::setModificationState(bool new_state, NotificationTargets, bool)
{
    if (m_widget) {
        disconnectWidgetModification();
        m_widget->setModified(new_state);
        connectWidgetModification();
    }
    m_modified = new_state;
    emit modificationStateChanged(new_state);
}

void TextEditor::disconnectWidgetModification()
{
    if (m_widget)
        disconnect(m_widget, &QsciScintilla::modificationChanged, this, &TextEditor::handleWidgetModificationChanged);
}

void TextEditor::connectWidgetModification()
{
    if (m_widget)
        connect(m_widget, &QsciScintilla::modificationChanged, this, &TextEditor::handleWidgetModificationChanged,
                Qt::UniqueConnection);
}

void TextEditor::handleWidgetModificationChanged(bool modified)
{
    setModificationState(modified);
}

void TextEditor::handleFileNameChanged(const QString& file_name)
{
    setDisplayName(QFileInfo(file_name).fileName());
}

void TextEditor::handleReadOnlyStateChanged(bool read_only)
{
    if (m_widget)
        m_widget->setReadOnly(read_only);
    if (m_document->readOnlyOverwrite() && !m_document->readOnlyOverwriteMessage().isEmpty()) {
        m_readOnlyEntryId = nextInfoBarEntryId();
        infoBar->addInfo(Marrowkit::InfoBarEntry(m_readOnlyEntryId, m_document->readOnlyOverwriteMessage()));
    } else {
        if (!m_readOnlyEntryId.isEmpty())
            infoBar->removeInfo(m_readOnlyEntryId);
        m_readOnlyEntryId.clear();
    }
}

// Search -------------------------------------------------------------------

void TextEditor::setSearchBoxWidget(CoreGui::SearchBoxWidget* search_box)
{
    if (CoreGui::SearchBoxWidget* current = searchBoxWidget())
        disconnect(current, nullptr, this, nullptr);
    if (search_box) {
        using Box = CoreGui::SearchBoxWidget;
        connect(search_box, &Box::searchOptionsChanged, this, &TextEditor::handleSearchOptionsChanged, Qt::UniqueConnection);
        connect(search_box, &Box::searchStringChanged, this, &TextEditor::handleSearchStringChanged, Qt::UniqueConnection);
        connect(search_box, &Box::btnFindNext_clicked, this, &TextEditor::handleFindNext, Qt::UniqueConnection);
        connect(search_box, &Box::btnFindPrevious_clicked, this, &TextEditor::handleFindPrevious, Qt::UniqueConnection);
        connect(search_box, &Box::btnReplaceNext_clicked, this, &TextEditor::handleReplaceNext, Qt::UniqueConnection);
        connect(search_box, &Box::btnReplacePrevious_clicked, this, &TextEditor::handleReplacePrevious,
                Qt::UniqueConnection);
        connect(search_box, &Box::btnReplaceAll_clicked, this, &TextEditor::handleReplaceAll, Qt::UniqueConnection);
    }
    IEditor::setSearchBoxWidget(search_box);
}

void TextEditor::toggleSearchActive(bool active)
{
    IEditor::toggleSearchActive(active);
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    if (box && active && m_widget && m_widget->hasSelectedText()) {
        QSignalBlocker block(box);
        box->setCurrentSearchString(m_widget->selectedText());
    }
}

bool TextEditor::findFrom(Direction direction, bool wrap, int line, int index)
{
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    if (!box || !m_widget || box->currentSearchString().isEmpty())
        return false;
    // A pattern that matches the empty string would match everywhere and
    // never move on; the widget's search does not survive it either.
    if (box->regExpression()) {
        const QRegularExpression expression(box->currentSearchString());
        if (!expression.isValid() || expression.match(QString()).hasMatch())
            return false;
    }
    return m_widget->findFirst(box->currentSearchString(), box->regExpression(), box->caseSensitive(),
                               box->wholeWordsOnly(), wrap, direction == Forward, line, index, true, false);
}

bool TextEditor::findText(Direction direction)
{
    return findFrom(direction, true, -1, -1);
}

void TextEditor::replaceText(Direction direction)
{
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    if (!box || !m_widget || m_widget->isReadOnly())
        return;
    if (findText(direction))
        m_widget->replace(box->currentReplaceString());
}

int TextEditor::replaceAll()
{
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    if (!box || !m_widget || m_widget->isReadOnly())
        return 0;
    int replaced = 0;
    m_widget->beginUndoAction();
    // Forward from the top without wrapping: each search starts behind the
    // last replacement, so a replacement that holds the pattern is never
    // searched again and the loop reaches the end of the document.
    int line = 0;
    int index = 0;
    while (findFrom(Forward, false, line, index)) {
        int from_line, from_index, to_line, to_index;
        m_widget->getSelection(&from_line, &from_index, &to_line, &to_index);
        const int match_start = m_widget->positionFromLineIndex(from_line, from_index);
        m_widget->replace(box->currentReplaceString());
        ++replaced;
        m_widget->getSelection(&from_line, &from_index, &to_line, &to_index);
        const int next = m_widget->positionFromLineIndex(to_line, to_index);
        if (next <= match_start && replaced > 1)
            break;
        m_widget->lineIndexFromPosition(next, &line, &index);
        if (next >= m_widget->length())
            break;
    }
    m_widget->endUndoAction();
    return replaced;
}

void TextEditor::handleFindNext()
{
    findText(Forward);
}

void TextEditor::handleFindPrevious()
{
    findText(Backward);
    if (m_widget)
        m_widget->findNext();
}

void TextEditor::handleSearchOptionsChanged()
{
    findText(Backward);
    findText(Forward);
}

void TextEditor::handleSearchStringChanged()
{
    if (m_widget)
        m_widget->findNext();
}

void TextEditor::handleReplaceNext()
{
    replaceText(Forward);
}

void TextEditor::handleReplacePrevious()
{
    replaceText(Backward);
}

void TextEditor::handleReplaceAll()
{
    replaceAll();
}

// Project files -------------------------------------------------------------

Core::Interfaces::IExportable::ExportResultFlags TextEditor::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement path = doc->createElement(QStringLiteral("tervalon:filePath"));
    path.appendChild(doc->createTextNode(m_document->fileName()));
    object_node->appendChild(path);
    QDomElement position = doc->createElement(QStringLiteral("tervalon:filePosition"));
    position.setAttribute(QStringLiteral("line"), currentLine());
    position.setAttribute(QStringLiteral("col"), currentColumn());
    object_node->appendChild(position);
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags TextEditor::importXml(QDomDocument*, QDomElement* object_node,
                                                                       QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    ExportResultFlags result = Complete;
    const QDomElement path = object_node->firstChildElement(QStringLiteral("tervalon:filePath"));
    if (path.isNull())
        result = Failed;
    else if (QFileInfo(path.text()).isFile())
        open(path.text());
    const QDomElement position = object_node->firstChildElement(QStringLiteral("tervalon:filePosition"));
    if (position.isNull())
        return Failed;
    const int line = position.hasAttribute(QStringLiteral("line")) ? position.attribute(QStringLiteral("line")).toInt() : -1;
    if (position.hasAttribute(QStringLiteral("col"))) {
        const int column = position.attribute(QStringLiteral("col")).toInt();
        if (line >= 0 && column >= 0)
            gotoLine(line, column);
    }
    return result;
}

} // namespace Editing
