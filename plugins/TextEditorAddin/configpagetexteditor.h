#pragma once

#include "texteditoraddin_global.h"

#include <corvexagui/iconfigpage.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QPointer>
#include <QWidget>

namespace Ui {
class ConfigPageTextEditor;
}

namespace Editing {

class QSciCodeEditorSettings;

// The settings page "Text Editor": the shared code editor settings; Apply
// writes them and every open code editor follows.
class TEXTEDITORADDIN_EXPORT ConfigPageTextEditor : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageTextEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageTextEditor() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override;
    Core::CorvexaCategory configPageCategory() const override;
    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    Ui::ConfigPageTextEditor* form() const { return m_ui; }

private:
    void mapStorageToDisplay();
    void mapDisplayToStorage();

    Ui::ConfigPageTextEditor* m_ui;
    Marrowkit::DetailsWidget m_displayDetails;
    Marrowkit::DetailsWidget m_behaviourDetails;
    QPointer<QSciCodeEditorSettings> m_settings;
    bool m_listsFilled = false;
};

} // namespace Editing
