#pragma once

#include "corvexa_global.h"

#include <corvexacore/icontext.h>

#include <QIcon>
#include <QList>

class QWidget;

namespace CoreGui {

namespace Constants {
// The id of the main window's mode manager, which every mode joins unless it
// says otherwise.
inline constexpr int cvx_def_DEFAULT_MODE_MANAGER = 1;
} // namespace Constants

namespace Interfaces {

// A page of the main window (Designs, Editing, Welcome, ...), found by the
// mode manager in the object pool. A mode without an id of its own (-1) is
// given a free id when a mode manager takes it.
class CORVEXA_EXPORT IMode : public Core::Interfaces::IContext
{
public:
    IMode();
    ~IMode() override;

    virtual QWidget* modeWidget() = 0;
    // Called once, when the mode manager initialises its modes.
    virtual void initializeMode() { }
    virtual QIcon modeIcon() const = 0;
    // Returns whether the mode took the icon.
    virtual bool setModeIcon(QIcon icon);
    virtual QString modeName() const = 0;
    virtual int modeID() const { return m_modeId; }
    virtual void aboutToBeActivated() { }
    virtual void justActivated() { }

    // Only modes that keep the interface's stored id can be given one.
    void setModeID(int id) { m_modeId = id; }
    QList<int> modeDestinations() const { return m_destinations; }
    void setModeDestinations(const QList<int>& managerIds) { m_destinations = managerIds; }

private:
    int m_modeId = -1;
    QList<int> m_destinations;
};

} // namespace Interfaces
} // namespace CoreGui

Q_DECLARE_INTERFACE(CoreGui::Interfaces::IMode, "com.Corvexa.CoreGui.IMode/1.0")
