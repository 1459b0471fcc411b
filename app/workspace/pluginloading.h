#pragma once

namespace Programs {

class SplashWindow;

// Loads and initialises the plug-ins with the plug-in manager's progress on
// the splash window (which may be null), and reports missing core plug-ins.
void loadPlugins(SplashWindow* splash);

} // namespace Programs
