#pragma once

#include "texteditoraddin_global.h"

#include <QWidget>

namespace TervalonCore {
namespace Interfaces {
class IEditor;
}
} // namespace TervalonCore

namespace Ui {
class TextEditorExtensionWidget;
}

namespace Editing {

// The bar under a text editor that shows the cursor position.
class TEXTEDITORADDIN_EXPORT TextEditorExtensionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TextEditorExtensionWidget(TervalonCore::Interfaces::IEditor* editor, QWidget* parent = nullptr);
    ~TextEditorExtensionWidget() override;

    QString positionText() const;

private slots:
    void updateCurrentPosition(int line, int col);

private:
    Ui::TextEditorExtensionWidget* m_ui;
    TervalonCore::Interfaces::IEditor* m_editor;
};

} // namespace Editing
