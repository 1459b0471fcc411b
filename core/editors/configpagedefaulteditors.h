#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/iconfigpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageDefaultEditors;
}

namespace TervalonCore {

// The "Default Editors" page of the "Editing" settings: whether files open in
// the Editing mode or in other programs, the custom commands for text and
// binary files, and the diff tool. Shows the default editor of every mime type.
class TERVALONCORE_EXPORT ConfigPageDefaultEditors : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageDefaultEditors(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageDefaultEditors() override;

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override;
    Core::CorvexaCategory configPageCategory() const override;
    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

private:
    void readSettings();
    void writeSettings();

    Ui::ConfigPageDefaultEditors* m_ui;
    QWidget* m_mimeTypes = nullptr;
};

} // namespace TervalonCore
