#include "texteditorextensionwidget.h"

#include "ui_texteditorextensionwidget.h"

#include <interfaces/ieditor.h>

namespace Editing {

TextEditorExtensionWidget::TextEditorExtensionWidget(TervalonCore::Interfaces::IEditor* editor, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::TextEditorExtensionWidget), m_editor(editor)
{
    m_ui->setupUi(this);
    if (m_editor) {
        connect(m_editor->objectBase(), SIGNAL(currentPositionChanged(int,int)), this,
                SLOT(updateCurrentPosition(int,int)));
        updateCurrentPosition(m_editor->currentLine(), m_editor->currentColumn());
    }
}

TextEditorExtensionWidget::~TextEditorExtensionWidget()
{
    delete m_ui;
}

QString TextEditorExtensionWidget::positionText() const
{
    return m_ui->lblCurrentPosition->text();
}

void TextEditorExtensionWidget::updateCurrentPosition(int line, int col)
{
    m_ui->lblCurrentPosition->setText(tr("Line: %1, Col: %2").arg(line).arg(col));
}

} // namespace Editing
