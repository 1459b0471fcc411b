#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageDefaultEditors;
}

namespace TervalonCore {

// The "Default Editors" page of the "Editing" settings: whether files open in
// the Editing mode or in other programs, the custom commands for text and
// binary files, and the diff tool. Shows the default editor of every mime type.
class TERVALONCORE_EXPORT ConfigPageDefaultEditors : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageDefaultEditors(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigPageDefaultEditors() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

private:
    void readSettings();
    void writeSettings();

    Ui::ConfigPageDefaultEditors* m_ui;
    QWidget* m_mimeTypes = nullptr;
};

} // namespace TervalonCore
