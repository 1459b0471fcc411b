#pragma once

#include "texteditoraddin_global.h"

#include <Qsci/qsciscintilla.h>

#include <QPointer>

class QAction;

namespace TervalonCore {
namespace Interfaces {
class IEditor;
}
} // namespace TervalonCore

namespace Editing {

class QSciCodeEditorSettings;

// The text widget of the text editor. It follows the shared code editor
// settings, zooms with Control and the wheel (stored for every editor) and
// serves the Edit commands for its editor's context.
class TEXTEDITORADDIN_EXPORT QSciCodeEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit QSciCodeEditor(TervalonCore::Interfaces::IEditor* editor, QWidget* parent = nullptr);
    ~QSciCodeEditor() override;

    int getZoom() const { return m_zoom; }
    QAction* editAction(const QString& command_id) const;

public slots:
    void zoomIn(int range) override;
    void zoomOut(int range) override;
    void zoomTo(int size) override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void refreshSettings();
    void refreshActions();
    void handleContextAppended(int context);

private:
    void registerActions();
    void storeZoom();

    TervalonCore::Interfaces::IEditor* m_editor;
    QPointer<QSciCodeEditorSettings> m_settings;
    bool m_actionsRegistered = false;
    QList<QPair<QString, QAction*>> m_actions;
    int m_zoom = 0;
};

} // namespace Editing
