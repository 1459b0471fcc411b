#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QStringList>
#include <QWidget>

class QTableWidgetItem;

namespace Ui {
class ConfigPageRepositoryManager;
}

namespace TervalonCore {

// The "Repositories" settings page under "Environment": the repository
// folders with their version-control system, linking and unlinking folders,
// each folder's activity and the scan at start-up.
class TERVALONCORE_EXPORT ConfigPageRepositoryManager : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageRepositoryManager(QWidget* parent = nullptr);
    ~ConfigPageRepositoryManager() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    void writeSettings();

private slots:
    void on_btnAdd_clicked();
    void on_btnRemove_clicked();
    void handleActiveItemChanged(QTableWidgetItem* item);
    void handleCurrentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void refreshTable();

private:
    void connectTable(bool connect_it);

    Ui::ConfigPageRepositoryManager* m_ui;
    QStringList m_shownActivePaths;
    bool m_refreshing = false;
};

} // namespace TervalonCore
