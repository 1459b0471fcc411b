#include "codeeditorwidget.h"

#include "searchboxwidget.h"
#include "ui_codeeditorwidget.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QTextBlock>

namespace CoreGui {

CodeEditorWidget::CodeEditorWidget(int action_flags, int display_flags, QWidget* parent)
    : QWidget(parent), ui(new Ui::CodeEditorWidget), m_actionFlags(action_flags), m_displayFlags(display_flags)
{
    ui->setupUi(this);
    ui->txtEditor->setReadOnly(!(action_flags & ActionEdit));
    if (display_flags & DisplayFixedWidthFont)
        ui->txtEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (display_flags & DisplayCurrentLineHighlight) {
        connect(ui->txtEditor, &QPlainTextEdit::cursorPositionChanged, this,
                &CodeEditorWidget::highlightCurrentLine);
        highlightCurrentLine();
    }

    if (display_flags & DisplaySearchBox) {
        const int options = SearchBoxWidget::CaseSensitive | SearchBoxWidget::WholeWordsOnly | SearchBoxWidget::RegEx;
        const int mode = (action_flags & ActionEdit) ? SearchBoxWidget::SearchAndReplace : SearchBoxWidget::SearchOnly;
        m_searchBox = new SearchBoxWidget(options, mode, SearchBoxWidget::NextButtons | SearchBoxWidget::PreviousButtons,
                                          ui->widgetSearchBoxHolder);
        auto* layout = new QHBoxLayout(ui->widgetSearchBoxHolder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_searchBox);
        m_searchBox->setPlainTextEditor(ui->txtEditor);
        m_searchBox->setEnabled(action_flags & ActionFind);
    } else {
        ui->widgetSearchBoxHolder->hide();
    }
}

CodeEditorWidget::~CodeEditorWidget()
{
    delete ui;
}

bool CodeEditorWidget::loadFile(const QString& file_path, QString* error)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("The file \"%1\" could not be read: %2").arg(file_path, file.errorString());
        return false;
    }
    ui->txtEditor->setPlainText(QString::fromUtf8(file.readAll()));
    m_fileName = file_path;
    return true;
}

QString CodeEditorWidget::toPlainText() const
{
    return ui->txtEditor->toPlainText();
}

void CodeEditorWidget::setPlainText(const QString& text)
{
    ui->txtEditor->setPlainText(text);
}

void CodeEditorWidget::setReadOnly(bool read_only)
{
    ui->txtEditor->setReadOnly(read_only);
    if (m_searchBox)
        m_searchBox->setWidgetMode(read_only ? SearchBoxWidget::SearchOnly : SearchBoxWidget::SearchAndReplace);
}

bool CodeEditorWidget::isReadOnly() const
{
    return ui->txtEditor->isReadOnly();
}

void CodeEditorWidget::setWordWrap(bool wrap)
{
    ui->txtEditor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QPlainTextEdit* CodeEditorWidget::codeEditor() const
{
    return ui->txtEditor;
}

void CodeEditorWidget::highlightCurrentLine()
{
    QTextEdit::ExtraSelection line;
    line.format.setBackground(palette().alternateBase());
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = ui->txtEditor->textCursor();
    line.cursor.clearSelection();
    ui->txtEditor->setExtraSelections({line});
}

} // namespace CoreGui
