#pragma once

#include "tclscripting_global.h"

#include <scripts/abstractscriptedaction.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

namespace TclScripting {

// A scripted action for Tcl script files: runs the whole file through the
// process's Tcl console inside the script execution bracket and, when the
// action asks for it, shows the run's output in a log window of its own.
class TCLSCRIPTING_EXPORT TclScriptedAction : public TervalonCore::AbstractScriptedAction
{
    Q_OBJECT

public:
    explicit TclScriptedAction(QObject* parent = nullptr);
    ~TclScriptedAction() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    static Core::FactoryItem<QObject, TclScriptedAction> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    // The log window of the last run that showed one (null before, or once
    // the user closed it).
    QWidget* logWidget() const;
    QString logEngineName() const;

public slots:
    int execute() override;
    int execute(bool* ok, QString* errorMsg = nullptr) override;

private slots:
    void handleNewConsoleOutput(const QString& text);
    void handleNewErrorOutput(const QString& text);

private:
    struct Private;
    Private* d;
};

} // namespace TclScripting
