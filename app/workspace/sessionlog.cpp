#include "sessionlog.h"

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/loggergui.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexacore/wildcardmatcher.h>
#include <logging/abstractformattingengine.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace Programs {

namespace {

constexpr int MessageDisplays = 13;
constexpr int MessageTypeFilter = 0x7E;

} // namespace

QWidget* createSessionLogWidget()
{
    QString engineName = QCoreApplication::translate("Programs", "Session Log");
    QWidget* widget = CoreGui::LoggerGui::createLogWidget(&engineName, MessageDisplays, QString(), true,
                                                          MessageTypeFilter);
    CoreGui::TaskManagerGui::instance()->setWidgetLoggerEngineDisplaysFlag(MessageDisplays);

    Logging::Logger* logger = Logging::Logger::instance();
    if (Logging::AbstractFormattingEngine* richText = logger->formattingEngineReference(QStringLiteral("Rich Text"))) {
        const QString pattern = QCoreApplication::translate("Programs", "Successfully") + QLatin1Char('*');
        const QRegularExpression expression = Core::WildcardMatcher::toRegularExpression(
            pattern, Core::WildcardMatcher::CrossSeparators, Qt::CaseInsensitive);
        const Logging::CustomFormattingHint hint(QStringLiteral("green"), expression, Logging::Logger::Info);
        if (hint.isValid())
            richText->addCustomFormattingHint(hint);
    }

    const QString logFile = CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator()
        + QStringLiteral("session") + QDir::separator() + QCoreApplication::applicationName()
        + QStringLiteral(".log");
    QDir().mkpath(QFileInfo(logFile).path());
    if (Logging::AbstractLoggerEngine* engine = logger->newFileEngine(QStringLiteral("Session Log File"), logFile))
        engine->setActive(true);
    return widget;
}

} // namespace Programs
