#pragma once

#include "corvexa_global.h"

#include <QApplication>

namespace CoreGui {

class ActionManager;
class ClipboardManager;
class HelpManager;

// The GUI application object of the framework. Its services are static so that
// code which runs without a window (the command-line shell, tests) reaches the
// same ones: the session folder, the main window, the action and help managers
// and the settings window. The object pool, the context manager and the busy
// flag are those of Core::CorvexaCoreApplication.
class CORVEXA_EXPORT CorvexaApplication : public QApplication
{
    Q_OBJECT

public:
    CorvexaApplication(int& argc, char** argv);
    ~CorvexaApplication() override;

    // The folder where the application keeps its per-user data. Until a
    // path is set it is "session" in the organisation's folder of the user's
    // data location, so one folder up is shared by all its programs.
    static QString applicationSessionPath();
    static void setApplicationSessionPath(const QString& path);

    static QWidget* mainWindow();
    // Also makes the window the receiver of every command's shortcut.
    static void setMainWindow(QWidget* window);
    static ActionManager* actionManager();
    // Holds the objects of the drag in progress between observer views.
    static ClipboardManager* clipboardManager();
    static HelpManager* helpManager();
    static QWidget* configWidget();
    static void setConfigWidget(QWidget* widget);

    static void setApplicationExportVersion(quint32 version);
    static quint32 applicationExportVersion();

    // The framework's about box, created on first use and kept.
    static QWidget* aboutCorvexa(bool show = true);

    // How many events the calling thread is handling, one within another: 1
    // in a handler that the event loop called, more while a handler waits in
    // an event loop of its own (a dialog, an operation waiting for its tool)
    // or has events processed. 0 outside any handler.
    static int eventDepth();

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace CoreGui
