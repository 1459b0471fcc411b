#pragma once

#include "binaryeditoraddin_global.h"

#include <corvexagui/editorconfigpage.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QPointer>

namespace Ui {
class ConfigPageBinaryEditor;
}

namespace Editing {

class BinaryEditorSettings;

// The settings page "Binary Editor": what the hex views show; Apply writes
// the settings and every open binary editor follows.
class BINARYEDITORADDIN_EXPORT ConfigPageBinaryEditor : public CoreGui::EditorConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageBinaryEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageBinaryEditor() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    QString configPageTitle() const override;
    void configPageInitialize() override;

    void mapStorageToDisplay();
    void mapDisplayToStorage() override;
    Ui::ConfigPageBinaryEditor* form() const { return m_ui; }

protected:
    bool hasSettings() const override { return !m_settings.isNull(); }
    void writeSettings() override;

private:
    Ui::ConfigPageBinaryEditor* m_ui;
    Marrowkit::DetailsWidget m_details;
    QPointer<BinaryEditorSettings> m_settings;
};

} // namespace Editing
