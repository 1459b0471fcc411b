#include "xilinxbuildconfigurationtemplateise.h"

#include "buildsteps/buildstepbitgen.h"
#include "buildsteps/buildstepcoregen.h"
#include "buildsteps/buildstepmap.h"
#include "buildsteps/buildsteppar.h"
#include "buildsteps/buildsteptrace.h"
#include "buildsteps/buildsteptranslate.h"
#include "buildsteps/buildstepxst.h"
#include "xilinxbuildconfigurationgeneralwidgetise.h"
#include "xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

#include <QDir>
#include <QLayout>
#include <QPointer>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;

struct XilinxBuildConfigurationTemplateIse::Data
{
    // Pooled once created, so never freed here.
    Core::CorvexaProcess* resultsViewer = nullptr;
    QPointer<XilinxBuildConfigurationGeneralWidgetIse> widget;
};

Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateIse>
    XilinxBuildConfigurationTemplateIse::factory;

XilinxBuildConfigurationTemplateIse::XilinxBuildConfigurationTemplateIse(
    const QString& version, QObject* parent)
    : XilinxBuildConfigurationTemplate(buildConfigurationName(), parent)
    , d(new Data)
{
    setObjectName(buildConfigurationName());
    setDefaultDescription(tr("Template configuration for the Xilinx ISE design flow."));
    setConfigurationDescription(QString());
    XilinxManager* xilinx = XilinxManager::instance();
    const QString wanted = version.isEmpty() ? xilinx->activeIseEnvironmentVersion() : version;
    const QString environment = xilinx->findEnvironmentForIseProjectFileVersion(wanted);
    const auto set = [this](const QString& name, const QString& value) {
        if (BuildStepProperty* property
            = propertyManager()->containsProperty(name, false, QString()))
            property->setValue(value);
    };
    set(kEnvironmentName, environment);
    set(kEnvironmentPath, xilinx->pathForIseEnvironment(environment));
    set(kEnvironmentVersion, wanted);
    set(kToolchain, QStringLiteral("ISE"));
}

XilinxBuildConfigurationTemplateIse::~XilinxBuildConfigurationTemplateIse()
{
    delete d->widget.data();
    delete d;
}

QString XilinxBuildConfigurationTemplateIse::buildConfigurationName()
{
    return QStringLiteral("Xilinx ISE Flow");
}
QString XilinxBuildConfigurationTemplateIse::configurationID() const
{
    return buildConfigurationName();
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplateIse::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Ise"));
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplateIse::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

void XilinxBuildConfigurationTemplateIse::restoreDefaultState()
{
    clear();
    const QList<QPair<int, QList<TervalonCore::Interfaces::BuildStep*>>> lists {
        { TervalonCore::Interfaces::BuildStep::StepPreperation,
            { new TervalonCore::BuildStepCleanDesign, new BuildStepCoregen } },
        { TervalonCore::Interfaces::BuildStep::StepBuild,
            { new BuildStepXst, new BuildStepTranslate, new BuildStepMap, new BuildStepPar,
                new BuildStepTrace, new BuildStepBitgen } },
        { TervalonCore::Interfaces::BuildStep::StepFinalization,
            { new TervalonCore::BuildStepProcessGeneratedFiles } }
    };
    for (const auto& entry : lists) {
        TervalonCore::BuildStepList* list = buildStepList(entry.first);
        for (int i = 0; i < entry.second.size(); ++i) {
            if (list)
                list->insertStep(i, entry.second.at(i), false);
            else
                delete entry.second.at(i);
        }
    }
    setRunState(StateNeverRun, false);
}

RefreshMessages XilinxBuildConfigurationTemplateIse::refresh(
    RefreshMessages messages, bool clear_macros, bool notify)
{
    const RefreshMessages base
        = XilinxBuildConfigurationTemplate::refresh(RefreshMessages(), clear_macros, false);
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        messages.insert(it.key(), it.value());
    const auto found
        = findConfigurationStepProperty(QStringLiteral("customUnassignedNode"), false, QString());
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        it.key()->setValueString(QStringLiteral("Implementation"));
    if (notify) {
        emit messagesChanged(messages);
        emit notifyRefreshCompleted();
    }
    return messages;
}

XilinxBuildConfigurationTemplateIse::ExportResultFlags
XilinxBuildConfigurationTemplateIse::importXml(
    QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    const ExportResultFlags result = BuildConfiguration::importXml(doc, object_node, import_list);
    if (!checkVendorToolVersionOnImport())
        return result;
    const QString version = getPropertyValueString(kEnvironmentVersion);
    const QString name = getPropertyValueString(kEnvironmentName);
    const QString path = getPropertyValueString(kEnvironmentPath);
    XilinxManager* xilinx = XilinxManager::instance();
    bool found = false;
    const QString environment = xilinx->findEnvironmentForIseProjectFileVersion(version, &found);
    if (found) {
        const QString new_path = xilinx->pathForIseEnvironment(environment);
        propertyManager()->setPropertyValueString(kEnvironmentPath, new_path);
        propertyManager()->setPropertyValueString(kEnvironmentName, environment);
        if (environment != name || new_path != path) {
            const QString notice = QStringLiteral(
                "Updated local ISE environment parameters in build configuration \"%1\"")
                                       .arg(objectName());
            ITask::logMessageToTask(notice, exportTask(), Logging::Logger::Info);
            addModifiedOnLoadDetailsItem(notice);
            Core::ObjectManager::setSharedProperty(this, QStringLiteral("Changed On Load"), true);
        }
        return result;
    }
    const bool configured = xilinx->isIseConfigured();
    const bool unknown = version == XilinxManager::unknownVersion();
    QString text;
    if (configured)
        text = unknown
            ? QStringLiteral(
                "Build configuration \"%1\" was saved for an unknown version of Xilinx ISE.")
            : QStringLiteral(
                "Build configuration \"%1\" was saved for Xilinx ISE v%2. This version of ISE is "
                "not configured in your environment.");
    else
        text = unknown
            ? QStringLiteral(
                "Build configuration \"%1\" was saved for an unknown version of Xilinx ISE.  "
                "You don't have any ISE environments configured in your environment.")
            : QStringLiteral(
                "Build configuration \"%1\" was saved for Xilinx ISE v%2. You don't have any ISE "
                "environments configured in your environment.");
    text = unknown ? text.arg(objectName()) : text.arg(objectName(), version);
    addInfoBarEntry(Marrowkit::InfoBarEntry(generateInfoBarEntryId(), text));
    return result;
}

bool XilinxBuildConfigurationTemplateIse::aboutToRun()
{
    XilinxManager* xilinx = XilinxManager::instance();
    if (!xilinx->isIseConfigured()) {
        logError(tr("No Xilinx ISE environments have been defined. This configuration needs at "
                    "least one environment "
                    "to run."));
        return false;
    }
    const QString active = xilinx->activeIseEnvironmentName();
    const QString active_path = xilinx->pathForIseEnvironment(active);
    const QString current = propertyManager()->getPropertyValueString(kEnvironmentName);
    if (current == XilinxManager::unknownEnvironment()
        || !xilinx->iseEnvironments(true).contains(current)) {
        propertyManager()->setPropertyValueString(kEnvironmentName, active);
        propertyManager()->setPropertyValueString(kEnvironmentPath, active_path);
        propertyManager()->setPropertyValueString(kEnvironmentVersion, xilinx->activeIseEnvironmentVersion());
        refreshDesignInformation();
        logMessage(tr("This configuration won't run with its environment set to %1. Changing the "
                      "environment to be the "
                      "active environment on this system, called %2.")
                       .arg(XilinxManager::unknownEnvironment(), active));
    }
    logMessage(QStringLiteral("ISE environment: \"%1\" at \"%2\"").arg(active, active_path));
    logMessage(QStringLiteral("Target Xilinx part: ")
        + propertyManager()->getPropertyValueString(QStringLiteral("targetXilinxPart")));
    return true;
}

bool XilinxBuildConfigurationTemplateIse::canShowResults(QString* text, QIcon* icon) const
{
    if (text)
        *text = tr("Analyze Using XReport");
    if (icon)
        *icon = QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
    return true;
}

bool XilinxBuildConfigurationTemplateIse::showResults()
{
    if (!d->resultsViewer) {
        d->resultsViewer
            = new Core::CorvexaProcess(tr("View Build Results (XReport)"), true, true, nullptr);
        Core::CorvexaCoreApplication::objectManager()->registerObject(
            d->resultsViewer, Core::CorvexaCategory(QString()));
    } else {
        d->resultsViewer->setTaskType(ITask::TaskGlobal);
    }
    if (d->resultsViewer->state() == ITask::TaskBusy) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
            QStringLiteral("Results viewer already open, not going to open it again."));
        return false;
    }
    const QString folder
        = propertyManager()->getPropertyValueString(QStringLiteral("buildTargetPath"));
    const QString environment = propertyManager()->getPropertyValueString(kEnvironmentName);
    const QString program = XilinxManager::instance()->findIseExePathForEnvironment(environment, 0)
        + QStringLiteral("xreport");
    d->resultsViewer->process()->setWorkingDirectory(folder);
    const QStringList arguments { QStringLiteral("-reports_dir"), folder,
        FirmwareBase::FirmwareDesignManager::instance()->topLevelInstanceName(design()) };
    if (!d->resultsViewer->startProcess(program, arguments, QIODevice::ReadWrite, 30000))
        return false;
    d->resultsViewer->setTaskType(ITask::TaskLocal);
    return true;
}

void XilinxBuildConfigurationTemplateIse::handleEnvironmentChanged(
    const QString& new_environment_name)
{
    QString old_name;
    if (BuildStepProperty* name = propertyManager()->containsProperty(kEnvironmentName, false, QString())) {
        old_name = name->valueString();
        name->setValueString(new_environment_name);
    }
    XilinxManager* xilinx = XilinxManager::instance();
    propertyManager()->setPropertyValueString(
        kEnvironmentPath, xilinx->pathForIseEnvironment(new_environment_name));
    propertyManager()->setPropertyValueString(
        kEnvironmentVersion, xilinx->versionForIseEnvironment(new_environment_name));
    propertyManager()->setPropertyValueString(kToolchain, QStringLiteral("ISE"));
    setRefreshDue();
    auto* task = new Core::Task(QStringLiteral("Switching ISE Environment"), true, nullptr);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        task, Core::CorvexaCategory(QString()));
    task->startTask(-1,
        QStringLiteral("Switching ISE environment settings from %1 to %2:")
            .arg(old_name, new_environment_name),
        Logging::Logger::Info);
    initializeSteps(task);
    setDesign(design());
    initializeStepDependencies();
    task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
}

QWidget* XilinxBuildConfigurationTemplateIse::generalSettingsWidget()
{
    if (d->widget)
        return d->widget.data();
    d->widget = new XilinxBuildConfigurationGeneralWidgetIse(this, nullptr);
    if (QLayout* layout = d->widget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    connect(d->widget.data(), &XilinxBuildConfigurationGeneralWidget::environmentChanged, this,
        &XilinxBuildConfigurationTemplateIse::handleEnvironmentChanged);
    connect(d->widget.data(), &XilinxBuildConfigurationGeneralWidget::deviceChanged, this,
        &XilinxBuildConfigurationTemplateIse::handleDeviceChangedFromWidgetSide);
    return d->widget.data();
}

void XilinxBuildConfigurationTemplateIse::refreshDesignInformation()
{
    XilinxBuildConfigurationTemplate::refreshDesignInformation();
    if (design() && d->widget)
        d->widget->refreshCurrentPart();
}

void XilinxBuildConfigurationTemplateIse::handleDeviceChangedFromWidgetSide()
{
    takePartFromWidget(d->widget.data());
}

} // namespace Plugins
