#include "loggergui.h"

#include "widgetloggerengine.h"

namespace CoreGui {

QWidget* LoggerGui::createLogWidget(QString* engineName, int messageDisplays, const QString& windowTitle,
                                    bool isActive, int messageTypes)
{
    Logging::Logger* logger = Logging::Logger::instance();
    const QString wanted = engineName && !engineName->isEmpty() ? *engineName : QObject::tr("Log");
    const QString name = logger->makeUniqueEngineName(wanted);
    auto* engine = new WidgetLoggerEngine(messageDisplays);
    engine->setName(name);
    engine->setEnabledMessageTypes(Logging::Logger::MessageTypeFlags(messageTypes));
    engine->setWindowTitle(windowTitle.isEmpty() ? name : windowTitle);
    engine->setFormattingEngine(logger->formattingEngineReference(QStringLiteral("Rich Text")));
    QWidget* widget = engine->getWidget();
    if (!logger->attachLoggerEngine(engine)) {
        delete engine;
        return nullptr;
    }
    engine->setActive(isActive);
    if (engineName)
        *engineName = name;
    return widget;
}

} // namespace CoreGui
