#pragma once

#include "latexaddin_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageLatexDesigns;
}

namespace Latex {

// The settings page "Latex Documents". LaTeX documents have no settings yet:
// the page is an empty form, and the plug-in does not add it to the
// settings window.
class ConfigPageLatexDesigns : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageLatexDesigns(QWidget* parent = nullptr);
    ~ConfigPageLatexDesigns() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override { readSettings(); }

private:
    void readSettings() { }
    void writeSettings() { }

    Ui::ConfigPageLatexDesigns* m_ui;
};

} // namespace Latex
