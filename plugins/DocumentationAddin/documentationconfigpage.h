#pragma once

#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class DocumentationConfigPage;
}

namespace CoreGui {
class CodeEditorWidget;
}

namespace Plugins {

// The "Documentation" page of the "Designs" settings: edits the two shipped
// documentation templates (the Doxyfile and the front page) in place. It
// keeps no settings of its own; a change counts from the next generation.
class DocumentationConfigPage : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit DocumentationConfigPage(QWidget* parent = nullptr);
    ~DocumentationConfigPage() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    // Null until the page is initialised.
    CoreGui::CodeEditorWidget* editor() const;
    // The template file shown and written by Apply; empty before.
    QString shownTemplate() const;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_cmbFile_currentIndexChanged(int index);

private:
    void showTemplate(const QString& path);
    void readSettings() { }
    void writeSettings() { }

    struct Data;
    Ui::DocumentationConfigPage* ui;
    Data* d;
};

} // namespace Plugins
