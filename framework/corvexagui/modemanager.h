#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

class QAction;
class QListWidget;
class QStackedWidget;
class QWidget;

namespace CoreGui {

namespace Interfaces {
class IMode;
}

// Shows the modes of one mode manager id: a list to pick a mode from and a
// stack with the active mode's widget. Modes come from the object pool (those
// whose destinations hold this manager's id) or are added directly. Switching
// modes makes the mode's context the active one.
class CORVEXA_EXPORT ModeManager : public QObject
{
    Q_OBJECT

public:
    ModeManager(int managerId, Qt::Orientation orientation, QObject* parent = nullptr);
    ~ModeManager() override;

    int managerID() const { return m_managerId; }
    QListWidget* modeListWidget() const { return m_list; }
    QStackedWidget* modeStackWidget() const { return m_stack; }

    // Takes the pool's modes for this manager that it does not have yet.
    void refreshModeList();
    // False for a mode meant for another manager or whose id is taken.
    bool addMode(Interfaces::IMode* mode, bool refreshList = true);
    void addModes(const QList<QObject*>& modes, bool refreshList = true);
    QList<Interfaces::IMode*> modes() const { return m_modes; }
    Interfaces::IMode* mode(int id) const;
    Interfaces::IMode* mode(const QString& name) const;
    // Calls initializeMode() of every mode not initialised yet.
    void initialize();

    int activeModeID() const { return m_activeId; }
    QString activeModeName() const;
    Interfaces::IMode* activeModeIFace() const { return mode(m_activeId); }
    // Unknown ids and names leave the active mode as it is.
    void setActiveMode(int id, bool refreshList = false);
    void setActiveMode(const QString& name, bool refreshList = false);

    // Modes named here come first, in this order; the others follow in the
    // order they were added.
    void setPreferredModeOrder(const QStringList& names, bool refreshList = true);
    QStringList preferredModeOrder() const { return m_preferredOrder; }
    void setMinimumItemSize(const QSize& size);

    QAction* switchToPreviousModeAction() const { return m_previousAction; }
    void switchToPreviousMode();

signals:
    void activeModeChanged(int newModeId, int oldModeId);
    void modeListChanged();

private:
    void rebuildList();
    void handleRowChanged(int row);
    void updatePreviousAction();
    int freeModeId() const;

    int m_managerId;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<Interfaces::IMode*> m_modes;
    QList<Interfaces::IMode*> m_initialized;
    QMap<int, QPointer<QWidget>> m_modeWidgets;
    QStringList m_preferredOrder;
    QSize m_minimumItemSize;
    int m_activeId = -1;
    int m_previousId = -1;
    bool m_rebuilding = false;
    QAction* m_previousAction = nullptr;
};

} // namespace CoreGui
