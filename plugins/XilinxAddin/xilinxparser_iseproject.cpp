#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

namespace Plugins {

namespace {

QString notBuilt(const QString& what)
{
    return QStringLiteral("%1 is not part of this build of the Xilinx parser yet.").arg(what);
}

} // namespace

QString XilinxParser::getIseProjectFileVersion(const QString&, bool* success, Core::Interfaces::ITask*) const
{
    addParseError(notBuilt(QStringLiteral("Reading ISE projects")));
    if (success)
        *success = false;
    return QString();
}

QMap<QString, QString> XilinxParser::getFilesFromIseProject(const QString&, const QString&, bool* success,
                                                            DesignParserOption, Core::Interfaces::ITask* task) const
{
    const QString error = notBuilt(QStringLiteral("Reading ISE projects"));
    addParseError(error);
    ParserTasks::log(task, error, Logging::Logger::Error);
    if (success)
        *success = false;
    return {};
}

XilinxParser::PropertyMap XilinxParser::getPropertiesFromIseProject(const QString&, const QString&, PropertyTypes,
                                                                    bool* success, DesignParserOption,
                                                                    Core::Interfaces::ITask* task) const
{
    const QString error = notBuilt(QStringLiteral("Reading ISE projects"));
    addParseError(error);
    ParserTasks::log(task, error, Logging::Logger::Error);
    if (success)
        *success = false;
    return {};
}

XilinxParser::IDesign* XilinxParser::getDesignFromIseProject(DesignIdParameters, DesignItems, DesignParserOption,
                                                             Core::Interfaces::ITask* task, PropertyTypes) const
{
    const QString error = notBuilt(QStringLiteral("Importing ISE projects"));
    addParseError(error);
    ParserTasks::log(task, error, Logging::Logger::Error);
    return nullptr;
}

QStringList XilinxParser::runIseExtraction(bool, const QString&, const QString&, Core::Interfaces::ITask*, QString*,
                                           QString*) const
{
    return {};
}

} // namespace Plugins
