#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

class QTableWidgetItem;

namespace Ui {
class ConfigPageDesignStructureSettings;
}

namespace TervalonCore {

// The "Default Paths" page of the structure management window: one row per
// base structure with the folder where working folders of its new designs go.
// The table is always rebuilt from the registry; an edited cell is stored at
// once. Paths equal to the structure's own default are shown in gray.
class TERVALONCORE_EXPORT ConfigPageDesignStructureSettings : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageDesignStructureSettings(QWidget* parent = nullptr);
    ~ConfigPageDesignStructureSettings() override;

    void configPageApply() override { saveTableContents(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

public slots:
    // Stores every row's path; rows whose path cannot be a folder path are
    // not stored and the user is told which ones.
    void saveTableContents();
    void refreshTableContents();
    void handleCurrentItemChanged(QTableWidgetItem* item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Ui::ConfigPageDesignStructureSettings* m_ui;
};

} // namespace TervalonCore
