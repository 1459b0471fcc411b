#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <builds/tervalonprocess.h>
#include <interfaces/parsercategories.h>
#include <items/designproperty.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QAction>
#include <QIcon>
#include <QProcess>
#include <QWizard>

using TervalonCore::DesignProperty;

namespace Plugins {

namespace {

const char kIseIcon[] = ":/icons/ise_icon_16x16.png";
const char kPlanAheadIcon[] = ":/icons/planahead_icon_16x16.png";
const char kVivadoIcon[] = ":/icons/vivado_16x16.png";

const char kIseTclScript[] = "Xilinx ISE Tcl Script";
const char kIseProject[] = "Xilinx ISE Project";
const char kPrjScript[] = "Xilinx Project Script";
const char kIseDiffScript[] = "Xilinx ISE Diff Script";
const char kPlanAheadTclScript[] = "Xilinx PlanAhead Tcl Script";
const char kPlanAheadProject[] = "Xilinx PlanAhead Project";
const char kVivadoTclScript[] = "Xilinx Vivado Tcl Script";
const char kVivadoProject[] = "Xilinx Vivado Project";

const char* const kTaskNames[] = {"Parsing Design From .prj File",
                                  "Getting Version Of ISE Project",
                                  "Parsing ISE Project",
                                  "Getting Files From ISE Project",
                                  "Getting Properties From ISE Project",
                                  "Parsing Design To ISE Project",
                                  "Adding Files To ISE Project",
                                  "Adding Properties To ISE Project",
                                  "Parsing ISE Tcl Script",
                                  "Getting Files From ISE Tcl Script",
                                  "Getting Properties From ISE Tcl Script",
                                  "Parsing Design To ISE Tcl Script",
                                  "Parsing Files To ISE Tcl Script",
                                  "Parsing Properties To ISE Tcl Script",
                                  "Parsing Design To .prj File",
                                  "Parsing Design To PlanAhead Project",
                                  "Parsing Design To Vivado Tcl Script",
                                  "Parsing Design To Vivado Project"};

Core::CorvexaCategory category(const char* name)
{
    return Core::CorvexaCategory(QLatin1String(name));
}

bool isInput(const Core::CorvexaCategory& c)
{
    return c == category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS);
}

bool isOutput(const Core::CorvexaCategory& c)
{
    return c == category(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS);
}

bool isDiff(const Core::CorvexaCategory& c)
{
    return c == category(TervalonCore::Constants::ACTIONS_DIFF_PARSERS);
}

bool qualifies(const TervalonCore::DesignIdParameters& parameters)
{
    return parameters.designTypeName.isEmpty()
           || parameters.designTypeName == FirmwareBase::FirmwareDesignManager::firmwareDesignTypeName();
}

QString readToolTip(const QString& text, const QString& format)
{
    return text + QStringLiteral("<br><br><span style=\"color: gray;\">Allows you to import a design directly from a ")
           + format + QStringLiteral(".</span>");
}

QString createToolTip(const QString& text, const QString& format)
{
    return text + QStringLiteral("<br><br><span style=\"color: gray;\">Allows you to create a ") + format
           + QStringLiteral(" from your design.</span>");
}

} // namespace

XilinxParserData::XilinxParserData()
    : lastImportOptions(0)
{
}

XilinxParser::XilinxParser(QObject* parent)
    : QObject(parent)
    , d(new XilinxParserData)
{
    designIdParameters = DesignIdParameters(QString(), QString(), QString());
    setObjectName(QStringLiteral("Xilinx ISE Integration"));
    const ContainedTasks order[] = {ParsingDesignFromPrjFile,
                                    ParsingDesignToPrjFile,
                                    GettingVersionOfIseProject,
                                    ParsingIseProject,
                                    GettingFilesFromIseProject,
                                    GettingPropertiesFromIseProject,
                                    ParsingDesignToIseProject,
                                    AddingFilesToIseProject,
                                    AddingPropertiesToIseProject,
                                    ParsingIseTclScript,
                                    GettingFilesFromIseTclScript,
                                    GettingPropertiesFromIseTclScript,
                                    ParsingDesignToIseTclScript,
                                    ParsingFilesToIseTclScript,
                                    ParsingPropertiesToIseTclScript,
                                    ParsingDesignToPlanAheadProject,
                                    ParsingDesignToVivadoTclScript,
                                    ParsingDesignToVivadoProject};
    for (ContainedTasks value : order) {
        const QString name = taskNameToString(value);
        auto* task = new Core::Task(name, true, this);
        registerTask(task, name);
        if (value == ParsingDesignFromPrjFile) {
            // A long list can be stopped between its files.
            task->setCanStop(true);
            connect(task, &Core::Task::stopTaskRequest, this, [this]() { d->prjStopRequested = true; });
        }
        if (value == ParsingDesignToVivadoProject) {
            task->setCanStop(true);
            connect(task, &Core::Task::stopTaskRequest, this, &XilinxParser::handleStopVivadoProjectCreationTaskRequest);
        }
    }
    const QString text = tr("Import Xilinx ISE Example");
    d->importIseExample = new QAction(QIcon(QLatin1String(kIseIcon)), text, nullptr);
    d->importIseExample->setObjectName(text);
    d->importIseExample->setToolTip(
        text + QStringLiteral("<br><br><span style=\"color: gray;\">Allows you to browse and open Xilinx ISE "
                              "examples.</span>"));
    connect(d->importIseExample, &QAction::triggered, this, &XilinxParser::handle_actionImportXilinxIseExample);
}

XilinxParser::~XilinxParser()
{
    for (QAction* action : {d->createIseProject, d->createPrjScript, d->createIseTclScript, d->readIseProject,
                            d->readPrjScript, d->readIseTclScript, d->createPlanAheadTclScript,
                            d->createPlanAheadProject, d->createVivadoTclScript, d->createVivadoProject,
                            d->createDiffScript, d->importIseExample})
        delete action;
    delete d->examplesWizard;
    delete d->prjWizard;
    delete d->iseProjectWizard;
    delete d->iseTclWizard;
    delete d;
}

QString XilinxParser::taskNameToString(ContainedTasks task) const
{
    const int index = int(task);
    if (index < 0 || index >= int(sizeof(kTaskNames) / sizeof(kTaskNames[0])))
        return QString();
    return QLatin1String(kTaskNames[index]);
}

Core::Interfaces::ITask* XilinxParser::activeTask(ContainedTasks task) const
{
    const QString name = taskNameToString(task);
    return isTaskActive(name) ? findTask(name) : nullptr;
}

void XilinxParser::addParseError(const QString& error) const
{
    d->parseErrors.append(error);
}

QStringList XilinxParser::lastParseErrors() const
{
    return d->parseErrors;
}

QStringList XilinxParser::lastParseNotes() const
{
    return d->parseNotes;
}

bool XilinxParser::lastParseCancelled() const
{
    return d->parseCancelled;
}

void XilinxParser::addParseNote(const QString& note, Core::Interfaces::ITask* task) const
{
    if (d->parseNotes.contains(note))
        return;
    d->parseNotes.append(note);
    ParserTasks::log(task, QStringLiteral("Warning: ") + note, Logging::Logger::Warning);
}

XilinxParser::DesignParserOption XilinxParser::lastImportOptions() const
{
    return d->lastImportOptions;
}

QWizard* XilinxParser::iseTclImportWizard() const
{
    return d->iseTclWizard;
}

QWizard* XilinxParser::iseProjectImportWizard() const
{
    return d->iseProjectWizard;
}

QWizard* XilinxParser::prjImportWizard() const
{
    return d->prjWizard;
}

QWizard* XilinxParser::examplesWizard() const
{
    return d->examplesWizard;
}

// Tables

QMap<QString, QString> XilinxParser::supportedFormats(Core::CorvexaCategory c, DesignIdParameters parameters) const
{
    if (!qualifies(parameters))
        return {};
    const QMap<QString, QString> input{{QLatin1String(kIseTclScript), QStringLiteral("tcl")},
                                       {QLatin1String(kIseProject), QStringLiteral("xise")},
                                       {QLatin1String(kPrjScript), QStringLiteral("prj")}};
    QMap<QString, QString> output = input;
    output.insert(QLatin1String(kPlanAheadTclScript), QStringLiteral("tcl"));
    output.insert(QLatin1String(kPlanAheadProject), QStringLiteral("ppr"));
    output.insert(QLatin1String(kVivadoTclScript), QStringLiteral("tcl"));
    output.insert(QLatin1String(kVivadoProject), QStringLiteral("xpr"));
    const QMap<QString, QString> diff{{QLatin1String(kIseDiffScript), QStringLiteral("tcl")}};
    if (isInput(c))
        return input;
    if (isOutput(c))
        return output;
    if (isDiff(c))
        return diff;
    if (c.isEmpty()) {
        output.insert(diff);
        return output;
    }
    return {};
}

void XilinxParser::createActions() const
{
    struct Row
    {
        QAction** action;
        const char* text;
        bool read;
        const char* icon;
        void (XilinxParser::*slot)();
    };
    const Row rows[] = {
        {&d->readIseProject, kIseProject, true, kIseIcon, &XilinxParser::handle_actionReadXilinxIseProject},
        {&d->readPrjScript, kPrjScript, true, kIseIcon, &XilinxParser::handle_actionReadXilinxPrjScript},
        {&d->readIseTclScript, kIseTclScript, true, kIseIcon, &XilinxParser::handle_actionReadXilinxTclScript},
        {&d->createIseProject, kIseProject, false, kIseIcon, &XilinxParser::handle_actionCreateXilinxIseProject},
        {&d->createPrjScript, kPrjScript, false, kIseIcon, &XilinxParser::handle_actionCreateXilinxPrjScript},
        {&d->createIseTclScript, kIseTclScript, false, kIseIcon, &XilinxParser::handle_actionCreateXilinxTclScript},
        {&d->createPlanAheadProject, kPlanAheadProject, false, kPlanAheadIcon,
         &XilinxParser::handle_actionCreateXilinxPlanAheadProject},
        {&d->createPlanAheadTclScript, kPlanAheadTclScript, false, kPlanAheadIcon,
         &XilinxParser::handle_actionCreateXilinxPlanAheadScript},
        {&d->createVivadoProject, kVivadoProject, false, kVivadoIcon,
         &XilinxParser::handle_actionCreateXilinxVivadoProject},
        {&d->createVivadoTclScript, kVivadoTclScript, false, kVivadoIcon,
         &XilinxParser::handle_actionCreateXilinxVivadoScript},
    };
    auto* self = const_cast<XilinxParser*>(this);
    for (const Row& row : rows) {
        if (*row.action)
            continue;
        const QString text = QLatin1String(row.text);
        auto* action = new QAction(QIcon(QLatin1String(row.icon)), text, nullptr);
        action->setObjectName(text);
        action->setToolTip(row.read ? readToolTip(text, text) : createToolTip(text, text));
        connect(action, &QAction::triggered, self, row.slot);
        *row.action = action;
    }
    if (!d->createDiffScript) {
        auto* action = new QAction(QIcon(QLatin1String(kIseIcon)), QStringLiteral("Xilinx ISE Diff Script Options"),
                                   nullptr);
        action->setObjectName(QStringLiteral("Xilinx.Diff"));
        action->setToolTip(QStringLiteral(
            "Xilinx ISE Diff Export Options<br><br><span style=\"color: gray;\">Allows you to create diff scripts "
            "with changes between version which can be used to update an existing ISE projects.</span>"));
        connect(action, &QAction::triggered, self, &XilinxParser::handle_actionCreateDiffScript);
        d->createDiffScript = action;
    }
}

QList<QAction*> XilinxParser::actions(Core::CorvexaCategory c, DesignIdParameters parameters) const
{
    createActions();
    if (!qualifies(parameters))
        return {};
    if (c.isEmpty())
        return {d->readIseProject,      d->readPrjScript,          d->readIseTclScript,       d->createIseProject,
                d->createPrjScript,     d->createIseTclScript,     d->createDiffScript,       d->createPlanAheadProject,
                d->createPlanAheadTclScript, d->createVivadoProject, d->createVivadoTclScript};
    if (isInput(c))
        return {d->readIseProject, d->readPrjScript, d->readIseTclScript};
    if (isOutput(c))
        return {d->createIseProject,         d->createPrjScript,        d->createIseTclScript,
                d->createPlanAheadTclScript, d->createPlanAheadProject, d->createVivadoTclScript,
                d->createVivadoProject};
    if (isDiff(c))
        return {d->createDiffScript};
    return {};
}

QAction* XilinxParser::action(Core::CorvexaCategory c, const QString& name) const
{
    if (isInput(c)) {
        if (name == QLatin1String(kIseProject))
            return d->readIseProject;
        if (name == QLatin1String(kPrjScript))
            return d->readPrjScript;
        if (name == QLatin1String(kIseTclScript))
            return d->readIseTclScript;
        return nullptr;
    }
    if (!isOutput(c))
        return nullptr;
    const QMap<QString, QAction*> outputs{{QLatin1String(kIseProject), d->createIseProject},
                                          {QLatin1String(kPrjScript), d->createPrjScript},
                                          {QLatin1String(kIseTclScript), d->createIseTclScript},
                                          {QLatin1String(kPlanAheadTclScript), d->createPlanAheadTclScript},
                                          {QLatin1String(kPlanAheadProject), d->createPlanAheadProject},
                                          {QLatin1String(kVivadoTclScript), d->createVivadoTclScript},
                                          {QLatin1String(kVivadoProject), d->createVivadoProject}};
    return outputs.value(name, nullptr);
}

QMap<QString, QString> XilinxParser::supportedNonFileParsers(Core::CorvexaCategory c,
                                                             DesignIdParameters parameters) const
{
    if ((isInput(c) || c.isEmpty()) && qualifies(parameters))
        return {{d->importIseExample->objectName(), d->importIseExample->toolTip()}};
    return {};
}

QAction* XilinxParser::nonFileParserAction(Core::CorvexaCategory c, const QString& name) const
{
    if (isInput(c) && name == d->importIseExample->objectName())
        return d->importIseExample;
    return nullptr;
}

Core::CorvexaCategory XilinxParser::outputParserCategory(const QString&) const
{
    return Core::CorvexaCategory(tr("Xilinx Design Tools"));
}

Core::CorvexaCategory XilinxParser::nonFileOutputParserCategory(const QString&) const
{
    return Core::CorvexaCategory(tr("Xilinx Design Tools"));
}

// Shared routines

QVariant XilinxParser::getPropertyValue(const QList<QPointer<DesignProperty>>& properties,
                                        const QString& name) const
{
    for (const QPointer<DesignProperty>& property : properties) {
        if (property && property->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return property->value();
    }
    return QVariant();
}

QVariant XilinxParser::getPropertyValue(const QList<DesignProperty*>& properties, const QString& name) const
{
    for (DesignProperty* property : properties) {
        if (property && property->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return property->value();
    }
    return QVariant();
}

QVariant XilinxParser::getPropertySecondaryValue(const QList<QPointer<DesignProperty>>& properties,
                                                 const QString& name) const
{
    for (const QPointer<DesignProperty>& property : properties) {
        if (!property || property->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const Core::SharedProperty shared =
            Core::ObjectManager::getSharedProperty(property, QStringLiteral("Secondary Value"));
        return shared.isValid() ? shared.value() : QVariant();
    }
    return QVariant();
}

QStringList XilinxParser::cleanTokenList(const QStringList& tokens) const
{
    QStringList clean;
    for (const QString& token : tokens) {
        const QString trimmed = token.trimmed();
        if (!trimmed.isEmpty())
            clean.append(trimmed);
    }
    return clean;
}

QStringList XilinxParser::iseLineBreakStrings()
{
    return {QStringLiteral("INFO:"), QStringLiteral("WARNING:"), QStringLiteral("ERROR:")};
}

void XilinxParser::setXilinxIseProcessParameters(TervalonCore::TervalonProcess* process)
{
    if (!process)
        return;
    process->process()->setProcessChannelMode(QProcess::MergedChannels);
    process->setLineBreakStrings(iseLineBreakStrings());
}

} // namespace Plugins
