#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/searchboxwidget.h>

#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;

namespace CoreGui {
class SearchBoxWidget;
}

namespace Marrowkit {
class InfoBarDisplay;
}

namespace Ui {
class EditorView;
}

namespace TervalonCore {

namespace Interfaces {
class IEditor;
}

// Frames one editor: a tool bar with the choice of editor type, the editor's
// name with a modification mark, read-only, script and close buttons; the
// editor's info bar; the editor's widget. A standalone view (outside the
// Editing mode) has its own context, find action and search box, and its
// close button destroys it with its editor.
class TERVALONCORE_EXPORT EditorView : public QWidget
{
    Q_OBJECT

public:
    EditorView(Interfaces::IEditor* editor, bool standalone, QWidget* parent = nullptr);
    ~EditorView() override;

    Interfaces::IEditor* editor() const { return m_editor; }
    // release: take the previous editor out and announce the change.
    void setEditor(Interfaces::IEditor* editor, bool release = true);
    // True when the caller may go on: saved, not modified, or changes discarded.
    bool maybeSave();
    bool isStandalone() const { return m_standalone; }
    QString contextString() const { return m_contextString; }
    CoreGui::SearchBoxWidget* searchBox() const { return m_searchBox; }
    QAction* findAction() const { return m_findAction; }

public slots:
    bool changeContainedEditor(const QString& new_editor_name);

signals:
    void containedEditorChanged(TervalonCore::Interfaces::IEditor* new_editor,
                                TervalonCore::Interfaces::IEditor* old_editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_btnReadOnly_clicked();
    void scriptLink();
    void scriptExecute();
    void refreshEditorName(const QString& name);
    void refreshReadOnlyState();
    void handleModificationStateChanged(bool new_state);
    void handleActionFind();

private:
    bool hasLiveEditor() const;
    bool saveBeforeScript();

    Ui::EditorView* m_ui;
    Interfaces::IEditor* m_editor = nullptr;
    QPointer<QObject> m_editorObject;
    bool m_standalone;
    Marrowkit::InfoBarDisplay* m_infoBarDisplay;
    QHBoxLayout* m_editorLayout;
    QHBoxLayout* m_extensionLayout;
    QPointer<CoreGui::SearchBoxWidget> m_searchBox;
    bool m_searchActive = false;
    QAction* m_findAction = nullptr;
    QString m_contextString;
};

} // namespace TervalonCore
