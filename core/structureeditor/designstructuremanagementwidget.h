#pragma once

#include "tervaloncore_global.h"

#include <QDialog>
#include <QList>
#include <QStringList>

namespace Ui {
class DesignStructureManagementWidget;
}

namespace TervalonCore {

class DesignStructure;
class DesignStructureWidget;
struct DesignStructureManagementWidgetData;

// The "Design Structure Editor": lists every registered design structure,
// edits the current one on the structure page, and adds, clones, extends,
// renames, removes, locks and saves structures through the registry. It also
// reaches the default paths page, the comparison of two structures and the
// registered file types.
class TERVALONCORE_EXPORT DesignStructureManagementWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignStructureManagementWidget(QWidget* parent = nullptr);
    ~DesignStructureManagementWidget() override;

    void initialize();

    // Modified structures that are not locked, in the registry's order.
    QList<DesignStructure*> getChangedStructures() const;
    QStringList getChangedStructureIDs() const;
    QStringList getChangedStructureNames() const;

    DesignStructure* currentStructure() const;
    DesignStructureWidget* structurePage() const;

public slots:
    // Escape and the dialog's own close ask about pending changes, as closing
    // the window does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void handleCurrentDbModificationStateChanged(bool new_state);
    bool settlePendingChanges();
    void handleSelectedObjectsChanged(const QList<QObject*>& objects);
    void setCurrentStructure(const QString& new_selection_id);
    void updateDesignStructures(const QString& new_selection_id);
    void updateDesignStructures();
    void handleActionNew();
    void handleActionCloneCurrent();
    void handleActionRemove();
    void handleActionRename();
    void handleActionAddFromFile();
    void handleActionExtend();
    void handleActionUnlock();
    void handleActionLock();
    void handleActionExport();
    void handleActionSaveCurrent();
    void handleActionSaveAll();

private:
    void constructActions();
    void buildList();
    void showOnly(QWidget* holder);
    void selectEntry(QObject* entry);
    // Saves every changed structure and the open designs; false, after
    // telling the user which saves failed, when any failed.
    bool saveAllChanges();
    // Makes the changed structures what their files hold again.
    void discardChanges();
    bool saveLockState(DesignStructure* structure, QString* error);
    void addStructureThroughDialog(DesignStructure* structure, int mode, const QString& title,
                                   const QString& failure, bool critical_icon);

    Ui::DesignStructureManagementWidget* m_ui;
    DesignStructureManagementWidgetData* d;
};

} // namespace TervalonCore
