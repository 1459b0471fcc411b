#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageVcsGeneral;
}

namespace TervalonCore {

// The "General" page of the "Version Control" settings: the two switches the
// version-control manager holds. Apply hands them to the manager, which
// writes them when it is finalised; changes made elsewhere show at once.
class TERVALONCORE_EXPORT ConfigPageVcsGeneral : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageVcsGeneral(QWidget* parent = nullptr);
    ~ConfigPageVcsGeneral() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    void readSettings();
    void writeSettings();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void handleVcsBasedDesignLockingChanged(bool is_enabled);
    void handleEnableRepositoryVcsInfoChanged(bool is_enabled);

private:
    Ui::ConfigPageVcsGeneral* m_ui;
};

} // namespace TervalonCore
