#pragma once

class QWidget;

namespace Programs {

// The "Session Log" window and the session log file ("session/<application
// name>.log" in the session folder).
QWidget* createSessionLogWidget();

} // namespace Programs
