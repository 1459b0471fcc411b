#pragma once

#include "tervaloncore_global.h"

#include "interfaces/idesignmanager.h"

#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageDesignTargets;
}

namespace TervalonCore {

// The settings page of the two application-wide default target paths: where
// builds put their output and where exports go, each shown with the macros a
// default target of that kind may use. Edits reach the design manager only
// when the settings window applies them.
class TERVALONCORE_EXPORT ConfigPageDesignTargets : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageDesignTargets(QWidget* parent = nullptr);
    ~ConfigPageDesignTargets() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    void readSettings();
    void writeSettings();
    void setRestartRequired(bool required);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void handleStandardPathChangedExternally(Interfaces::IDesignManager::StandardPath standard_path,
                                             const QString& new_path);

private:
    Ui::ConfigPageDesignTargets* m_ui;
};

} // namespace TervalonCore
