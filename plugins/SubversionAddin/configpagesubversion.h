#pragma once

#include "subversionaddin_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageSubversion;
}

namespace Plugins {

// The "Subversion Integration" page of the "Version Control" settings: the
// folder of the Subversion programs and the trunk and tags folders below a
// repository root, stored in "Plugins"/"Subversion" of the local settings.
class SUBVERSIONADDIN_EXPORT ConfigPageSubversion : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageSubversion(QWidget* parent = nullptr);
    ~ConfigPageSubversion() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

protected:
    // The folder dialog; empty when the user cancels.
    virtual QString chooseFolder(const QString& start);

private slots:
    void on_btnBrowsePath_clicked();
    void handle_txtInstallPathChanged(const QString& new_path);

private:
    void readSettings();

    Ui::ConfigPageSubversion* m_ui;
};

} // namespace Plugins
