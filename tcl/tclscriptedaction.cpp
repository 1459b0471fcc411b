#include "tclscriptedaction.h"

#include "qtclconsole.h"

#include <interfaces/extensionwidgetparameters.h>
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>

#include <corvexagui/loggergui.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>

#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace TclScripting {

Core::FactoryItem<QObject, TclScriptedAction> TclScriptedAction::factory;

struct TclScriptedAction::Private
{
    QMutex mutex;
    QPointer<Logging::AbstractLoggerEngine> logEngine;
    QPointer<QWidget> logWidget;
    QString engineName;
    // What the script wrote of a line that no line end has ended yet, for
    // standard output and standard error: the log takes whole lines.
    QString openLines[2];

    void logLines(const QString& piece, int which);
    void logOpenLines();
};

// Each whole line a message of the log, its level by the channel.
void TclScriptedAction::Private::logLines(const QString& piece, int which)
{
    QString& open = openLines[which];
    // Only the new piece is looked through: many pieces of one long line
    // (puts -nonewline in a loop) cost their length, not its square.
    const qsizetype inPiece = piece.lastIndexOf(QLatin1Char('\n'));
    open += piece;
    if (inPiece < 0)
        return;
    const qsizetype end = open.size() - piece.size() + inPiece;
    const QStringList lines = open.left(end).split(QLatin1Char('\n'));
    open.remove(0, end + 1);
    if (!logEngine)
        return;
    const auto level = which == 1 ? Logging::Logger::Error : Logging::Logger::Info;
    for (const QString& line : lines)
        Logging::Logger::instance()->logMessage(engineName, level, line);
}

void TclScriptedAction::Private::logOpenLines()
{
    for (int which = 0; which < 2; ++which) {
        if (!openLines[which].isEmpty())
            logLines(QStringLiteral("\n"), which);
    }
}

TclScriptedAction::TclScriptedAction(QObject* parent)
    : AbstractScriptedAction(parent)
    , d(new Private)
{
}

TclScriptedAction::~TclScriptedAction()
{
    delete d;
}

Core::InstanceFactoryInfo TclScriptedAction::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("text/x-tcl"));
}

Core::InstanceFactoryInfo TclScriptedAction::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QWidget* TclScriptedAction::logWidget() const
{
    return d->logWidget;
}

QString TclScriptedAction::logEngineName() const
{
    return d->engineName;
}

int TclScriptedAction::execute()
{
    return execute(nullptr, nullptr);
}

int TclScriptedAction::execute(bool* ok, QString* errorMsg)
{
    Logging::Logger* logger = Logging::Logger::instance();
    const auto refuse = [&](const QString& message) {
        if (errorMsg)
            *errorMsg = message;
        if (ok)
            *ok = false;
        return -1;
    };
    if (!filePathExists()) {
        const QString message =
            tr("Executing script failed. The script file does not exist at path: ") + filePath();
        logger->logPriorityMessage(QString(), Logging::Logger::Error, message);
        return refuse(message);
    }
    logger->logPriorityMessage(QString(), Logging::Logger::Info,
                               QStringLiteral("Executing script: ") + filePath());
    if (!d->mutex.tryLock())
        return refuse(tr("Command cannot be executed! Failed to lock script mutex..."));
    const QString script = fileContents();
    if (script.isEmpty()) {
        d->mutex.unlock();
        return refuse(tr("Command cannot be executed! Script file is empty."));
    }

    QString engine_name = QStringLiteral("Script.Exec.") + getName();
    const QStringList active = TervalonCore::DesignManager::instance()->activeDesignIds();
    const QString design_id = active.isEmpty() ? QString() : active.first();
    if (showExecutionLog()) {
        if (!d->logWidget) {
            d->logEngine.clear();
            QWidget* widget = CoreGui::LoggerGui::createLogWidget(
                &engine_name, 3, QStringLiteral("Script Execution Log: ") + getName(), true, 126);
            if (widget) {
                widget->resize(1000, 600);
                if (QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen())
                    widget->move(screen->availableGeometry().center() - widget->rect().center());
                widget->setAttribute(Qt::WA_QuitOnClose, false);
                widget->setAttribute(Qt::WA_DeleteOnClose, true);
                d->logWidget = widget;
                d->engineName = engine_name;
                d->logEngine = logger->loggerEngineReference(engine_name);
                if (d->logEngine)
                    d->logEngine->setMessageContexts(Logging::Logger::EngineSpecificMessages);
            }
        }
        engine_name = d->engineName;
        if (d->logEngine)
            d->logEngine->clearLog();
        if (d->logWidget && userActionType() != TervalonCore::ScriptManager::ExternalToolAction) {
            TervalonCore::TervalonManager::instance()->addExtensionWidget(
                TervalonCore::ExtensionWidgetParameters(design_id, d->logWidget,
                                                        TervalonCore::ExtensionWidgetParameters::Bottom));
        }
    }

    QtclConsole* console = QtclConsole::getInstance();
    connect(console, &QtclConsole::newConsoleOutput, this, &TclScriptedAction::handleNewConsoleOutput);
    connect(console, &QtclConsole::newErrorOutput, this, &TclScriptedAction::handleNewErrorOutput);
    QString result;
    initExec();
    const bool succeeded = console->execCommand(script, true, true, &result);
    finalizeExec();
    d->logOpenLines();
    if (succeeded) {
        logger->logPriorityMessage(QString(), Logging::Logger::Info,
                                   QStringLiteral("Successfully executed script: ") + filePath());
    } else {
        logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                   QStringLiteral("Script execution completed with an error, see the log for details"));
    }
    disconnect(console, &QtclConsole::newConsoleOutput, this, &TclScriptedAction::handleNewConsoleOutput);
    disconnect(console, &QtclConsole::newErrorOutput, this, &TclScriptedAction::handleNewErrorOutput);
    if (d->logEngine && !result.isEmpty())
        logger->logMessage(engine_name, succeeded ? Logging::Logger::Info : Logging::Logger::Error, result);
    d->mutex.unlock();
    // A script that fails in Tcl is a failed run: the caller gets the Tcl
    // error, and the log keeps what the script wrote before it.
    if (!succeeded && errorMsg)
        *errorMsg = result;
    if (ok)
        *ok = succeeded;
    return 0;
}

void TclScriptedAction::handleNewConsoleOutput(const QString& text)
{
    d->logLines(text, 0);
}

void TclScriptedAction::handleNewErrorOutput(const QString& text)
{
    d->logLines(text, 1);
}

} // namespace TclScripting
