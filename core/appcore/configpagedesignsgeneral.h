#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageDesignsGeneral;
}

namespace TervalonCore {

// The "General" page of the "Designs" settings: automatic backups, project
// saves, diffs, structure notifications and lower-case working paths. Other
// subsystems read the same keys with the same defaults when they need them.
class TERVALONCORE_EXPORT ConfigPageDesignsGeneral : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageDesignsGeneral(const QString& settingsPath, QWidget* parent = nullptr);
    ~ConfigPageDesignsGeneral() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override { readSettings(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void readSettings();
    void writeSettings();

    Ui::ConfigPageDesignsGeneral* m_ui;
    QString m_settingsPath;
};

} // namespace TervalonCore
