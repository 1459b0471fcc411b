#pragma once

#include "corvexa_global.h"

#include <logging/logger.h>

#include <QString>

class QWidget;

namespace CoreGui {

// Creates log windows: a widget logger engine attached to the logger, whose
// window is returned.
class CORVEXA_EXPORT LoggerGui
{
public:
    // engineName: the wanted name; on return the name the engine got, made
    // unique among the logger's engines. An empty windowTitle shows the name.
    // Null when the engine could not be attached.
    static QWidget* createLogWidget(QString* engineName, int messageDisplays, const QString& windowTitle = QString(),
                                    bool isActive = true,
                                    int messageTypes = Logging::Logger::AllLogLevels);

private:
    LoggerGui() = delete;
};

} // namespace CoreGui
