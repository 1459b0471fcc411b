#pragma once

#include "binaryeditoraddin_global.h"

#include <corvexagui/iconfigpage.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QPointer>
#include <QWidget>

namespace Ui {
class ConfigPageBinaryEditor;
}

namespace Editing {

class BinaryEditorSettings;

// The settings page "Binary Editor": what the hex views show; Apply writes
// the settings and every open binary editor follows.
class BINARYEDITORADDIN_EXPORT ConfigPageBinaryEditor : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageBinaryEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageBinaryEditor() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override;
    Core::CorvexaCategory configPageCategory() const override;
    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    void mapStorageToDisplay();
    void mapDisplayToStorage();
    Ui::ConfigPageBinaryEditor* form() const { return m_ui; }

private:
    Ui::ConfigPageBinaryEditor* m_ui;
    Marrowkit::DetailsWidget m_details;
    QPointer<BinaryEditorSettings> m_settings;
};

} // namespace Editing
