#pragma once

#include "firmwarebase_global.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace FirmwareBase {

// The design that a vendor's "Assign Default ... Device" window writes its
// part into: always the firmware design the user sees. The window names it
// in its title and shows its part; when the user shows another firmware
// design, the window follows it and shows that design's part, so a pick
// changes only what was picked, in the design on screen. When what is shown
// can take no part (another kind of design) or the design is closed, the
// window closes rather than write where the user is not looking.
class FIRMWAREBASE_EXPORT PartAssignmentTarget : public QObject
{
    Q_OBJECT

public:
    using ShowPart = std::function<void(TervalonCore::Interfaces::IDesign*)>;

    // show_part puts the design's part in the window's boxes (empty boxes for
    // a design without one) and writes nothing.
    PartAssignmentTarget(QWidget* window, ShowPart show_part, QObject* parent = nullptr);

    // The design shown by the design tab whose tool bar holds the action
    // where the user can see it (the active window's first), else the single
    // active design; null when there is neither.
    static TervalonCore::Interfaces::IDesign* shownDesign(const QAction* action);

    // Shows the window on the design.
    void open(TervalonCore::Interfaces::IDesign* design);
    TervalonCore::Interfaces::IDesign* design() const;
    // The design a pick made now goes to; null when it takes none
    // (read-only, busy, closed): the reason goes to the log and into a
    // message, and the window shows the design's own part again.
    TervalonCore::Interfaces::IDesign* designForPick();

private:
    void setDesign(TervalonCore::Interfaces::IDesign* design);
    void followShownDesign(TervalonCore::Interfaces::IDesign* design);
    void closeWhenClosed();

    QWidget* m_window;
    QString m_title;
    ShowPart m_showPart;
    QPointer<QObject> m_design;
};

} // namespace FirmwareBase
