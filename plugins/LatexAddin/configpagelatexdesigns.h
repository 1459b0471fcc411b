#pragma once

#include "latexaddin_global.h"

#include <corvexagui/iconfigpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageLatexDesigns;
}

namespace Latex {

// The settings page "Latex Documents". LaTeX documents have no settings yet:
// the page is an empty form, and the plug-in does not add it to the
// settings window.
class ConfigPageLatexDesigns : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageLatexDesigns(QWidget* parent = nullptr);
    ~ConfigPageLatexDesigns() override;

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override { readSettings(); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

private:
    void readSettings() { }
    void writeSettings() { }

    Ui::ConfigPageLatexDesigns* m_ui;
};

} // namespace Latex
