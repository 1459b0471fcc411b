#pragma once

#include "texteditoraddin_global.h"

#include <corvexagui/editorconfigpage.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QPointer>

namespace Ui {
class ConfigPageTextEditor;
}

namespace Editing {

class QSciCodeEditorSettings;

// The settings page "Text Editor": the shared code editor settings; Apply
// writes them and every open code editor follows.
class TEXTEDITORADDIN_EXPORT ConfigPageTextEditor : public CoreGui::EditorConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageTextEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageTextEditor() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    QString configPageTitle() const override;
    void configPageInitialize() override;

    Ui::ConfigPageTextEditor* form() const { return m_ui; }

protected:
    bool hasSettings() const override { return !m_settings.isNull(); }
    void mapDisplayToStorage() override;
    void writeSettings() override;

private:
    void mapStorageToDisplay();

    Ui::ConfigPageTextEditor* m_ui;
    Marrowkit::DetailsWidget m_displayDetails;
    Marrowkit::DetailsWidget m_behaviourDetails;
    QPointer<QSciCodeEditorSettings> m_settings;
    bool m_listsFilled = false;
};

} // namespace Editing
