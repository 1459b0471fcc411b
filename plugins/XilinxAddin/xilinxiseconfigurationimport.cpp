#include "xilinxiseconfigurationimport.h"

#include "xilinxbuildconfigurationtemplateise.h"
#include "xilinxmanager.h"
#include "xilinxparser.h"

#include <interfaces/parsercategories.h>
#include <items/designproperty.h>

#include <corvexacore/itask.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>

#include <QFileInfo>

namespace Plugins {

using Core::Interfaces::ITask;

QString XilinxIseConfigurationImport::formatName()
{
    return QStringLiteral("Xilinx ISE Project") + QStringLiteral(" Configuration");
}

QString XilinxIseConfigurationImport::formatKey()
{
    return QStringLiteral("xise");
}

QMap<QString, QString> XilinxIseConfigurationImport::supportedFormats(
    const Core::CorvexaCategory& category, const TervalonCore::DesignIdParameters& parameters)
{
    const bool input = category.isEmpty()
        || category
            == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS));
    const QString type = parameters.designTypeName;
    if (!input || !(type.isEmpty() || type == QLatin1String("Firmware Design")))
        return {};
    return { { formatKey(), formatName() } };
}

TervalonCore::BuildConfiguration* XilinxIseConfigurationImport::parse(
    const QString& file_path, const QString& format, Options options, ITask* task)
{
    if (file_path.isEmpty())
        return nullptr;
    const QFileInfo info(file_path);
    if (info.completeSuffix() != formatKey() || format != formatName())
        return nullptr;
    const bool interactive = !(int(options) & NonInteractive);
    const QString name = info.baseName();

    XilinxParser parser;
    QString version = parser.getIseProjectFileVersion(file_path, nullptr, nullptr);
    XilinxManager* manager = XilinxManager::instance();
    bool found = false;
    const QString environment = manager->findEnvironmentForIseProjectFileVersion(version, &found);
    if (!found) {
        if (version.isEmpty())
            version = XilinxManager::unknownVersion();
        if (interactive)
            Core::Questions::critical(nullptr, QStringLiteral("Unknown Project File Version Detected"),
                QStringLiteral("The ISE project you selected is for ISE version \"%1\". This "
                               "version is not configured in your environment.")
                    .arg(version),
                QStringLiteral("You can only import build configurations for configured "
                               "enviroments."));
        ITask::logMessageToTask(
            QStringLiteral("The ISE project you selected is for ISE version \"%1\". This version "
                           "is not configured in your environment. You can only import build "
                           "configurations for configured environments.")
                .arg(version),
            task, Logging::Logger::Error);
        return nullptr;
    }

    XilinxParser::DesignParserOption parser_options;
    if (int(options) & NonInteractive)
        parser_options |= XilinxParser::SilentParsing;
    if (int(options) & InsideOtherTask)
        parser_options |= XilinxParser::NestedOperation;
    const QString xtclsh
        = manager->findIseExePathForEnvironment(environment, 0) + QStringLiteral("xtclsh");
    bool extracted = false;
    const XilinxParser::PropertyMap properties = parser.getPropertiesFromIseProject(file_path,
        xtclsh, XilinxManager::PropertiesAllImplementation, &extracted, parser_options, task);
    // The settings are the parser's creations without parent: ours to free.
    const auto freeProperties = [&properties]() {
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            delete it.key().data();
    };
    if (!extracted) {
        freeProperties();
        // A run the program's end stopped is no failure to report: whoever
        // asked for the configuration says that it was given up.
        if (Core::ProgramEnd::isRequested())
            return nullptr;
        const QString failure
            = QStringLiteral("Failed to extract the properties from the ISE project you specified.");
        // Why, in the message: how xtclsh ended and the last error line it
        // wrote, which the task's log holds just before the failure.
        if (interactive)
            Core::Questions::critical(nullptr, QStringLiteral("Property Extraction Failed"), failure,
                parser.lastParseErrors().join(QLatin1Char('\n')));
        ITask::logMessageToTask(failure, task, Logging::Logger::Error);
        return nullptr;
    }

    // Bound to the active ISE installation, not to the project's own.
    auto* configuration = new XilinxBuildConfigurationTemplateIse(QString(), nullptr);
    configuration->setObjectName(name);
    configuration->restoreDefaultState();
    // The steps' properties exist once their definition files are loaded.
    configuration->initializeSteps(task);
    configuration->initializeStepDependencies();
    configuration->matchDesignPropertySet(properties, task, QStringLiteral("ISE"), true);
    freeProperties();
    return configuration;
}

} // namespace Plugins
