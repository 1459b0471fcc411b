#pragma once

#include "tclscripting_global.h"

#include <corvexagui/imode.h>

#include <QIcon>
#include <QMainWindow>

#include <tcl.h>

namespace Ui {
class TclScriptManager;
}

namespace TclScripting {

class QtclConsole;

// Gives a program Tcl scripting: building it creates the console, registers
// the application's command set and starts the interpreter up. It is also the
// "Scripting" mode window whose central widget becomes the console.
class TCLSCRIPTING_EXPORT TclScriptManager : public QMainWindow,
                                             public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)
public:
    TclScriptManager(Tcl_Interp* interp, QWidget* parent = nullptr);
    ~TclScriptManager() override;

    // Runs one command line through the console and returns its result text;
    // the Tcl return code goes to code when it is not null.
    QString execCommad(const QString& command, int* code = nullptr);
    void initInterp();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override;
    void initializeMode() override;
    QIcon modeIcon() const override;
    QString modeName() const override;
    QString contextString() const override;
    QString contextHelpId() const override;
    int modeID() const override;

    QtclConsole* console() const;

private:
    struct Private;
    Ui::TclScriptManager* ui;
    Private* d;
};

} // namespace TclScripting
