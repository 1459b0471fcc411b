#include "xilinxbuildconfigurationtemplatevivado.h"

#include "buildsteps/buildstepvivado.h"
#include "xilinxbuildconfigurationgeneralwidgetvivado.h"
#include "xilinxmanager.h"

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QLayout>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;
using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateVivado>
    XilinxBuildConfigurationTemplateVivado::factory;

XilinxBuildConfigurationTemplateVivado::XilinxBuildConfigurationTemplateVivado(
    const QString& version, QObject* parent)
    : XilinxBuildConfigurationTemplate(buildConfigurationName(), parent)
{
    setObjectName(buildConfigurationName());
    setConfigurationDescription(QString());
    XilinxManager* xilinx = XilinxManager::instance();
    const QString wanted = version.isEmpty() ? xilinx->activeVivadoEnvironmentVersion() : version;
    const QString environment = xilinx->findEnvironmentForVivadoProjectFileVersion(wanted);
    const auto set = [this](const QString& name, const QString& value) {
        if (BuildStepProperty* property
            = propertyManager()->containsProperty(name, false, QString()))
            property->setValue(value);
    };
    set(kEnvironmentName, environment);
    set(kEnvironmentPath, xilinx->pathForVivadoEnvironment(environment));
    set(kEnvironmentVersion, wanted);
    set(kToolchain, QStringLiteral("Vivado"));
}

XilinxBuildConfigurationTemplateVivado::~XilinxBuildConfigurationTemplateVivado()
{
    delete m_widget.data();
}

QString XilinxBuildConfigurationTemplateVivado::buildConfigurationName()
{
    return QStringLiteral("Xilinx Vivado Flow");
}

QString XilinxBuildConfigurationTemplateVivado::configurationID() const
{
    return buildConfigurationName();
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplateVivado::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Vivado"));
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplateVivado::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

void XilinxBuildConfigurationTemplateVivado::restoreDefaultState()
{
    clear();
    const QList<QPair<int, BuildStep*>> defaults {
        { BuildStep::StepPreperation, new TervalonCore::BuildStepCleanDesign },
        { BuildStep::StepBuild, new BuildStepVivado },
        { BuildStep::StepFinalization, new TervalonCore::BuildStepProcessGeneratedFiles }
    };
    for (const auto& entry : defaults) {
        if (TervalonCore::BuildStepList* list = buildStepList(entry.first))
            list->insertStep(0, entry.second, false);
        else
            delete entry.second;
    }
    setRunState(StateNeverRun, false);
}

RefreshMessages XilinxBuildConfigurationTemplateVivado::refresh(
    RefreshMessages messages, bool clear_macros, bool notify)
{
    const RefreshMessages base
        = XilinxBuildConfigurationTemplate::refresh(RefreshMessages(), clear_macros, false);
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        messages.insert(it.key(), it.value());
    const auto found
        = findConfigurationStepProperty(QStringLiteral("customUnassignedNode"), false, QString());
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        it.key()->setValueString(QStringLiteral("Vivado"));
    if (notify) {
        emit messagesChanged(messages);
        emit notifyRefreshCompleted();
    }
    return messages;
}

XilinxBuildConfigurationTemplateVivado::ExportResultFlags
XilinxBuildConfigurationTemplateVivado::importXml(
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
    const QString environment
        = xilinx->findEnvironmentForVivadoProjectFileVersion(version, &found);
    if (found) {
        const QString new_path = xilinx->pathForVivadoEnvironment(environment);
        propertyManager()->setPropertyValueString(kEnvironmentPath, new_path);
        propertyManager()->setPropertyValueString(kEnvironmentName, environment);
        if (environment != name || new_path != path) {
            const QString notice = QStringLiteral(
                "Updated local Vivado environment parameters in build configuration \"%1\"")
                                       .arg(objectName());
            ITask::logMessageToTask(notice, exportTask(), Logging::Logger::Info);
            addModifiedOnLoadDetailsItem(notice);
            Core::ObjectManager::setSharedProperty(this, QStringLiteral("Changed On Load"), true);
        }
        return result;
    }
    const bool configured = xilinx->isVivadoConfigured();
    const bool unknown = version == XilinxManager::unknownVersion();
    QString text;
    if (configured)
        text = unknown ? QStringLiteral("Build configuration \"%1\" was saved for an unknown "
                                        "version of Xilinx Vivado.")
                       : QStringLiteral("Build configuration \"%1\" was saved for Xilinx Vivado "
                                        "v%2. This version of Vivado is not configured in your "
                                        "environment.");
    else
        text = unknown ? QStringLiteral("Build configuration \"%1\" was saved for an unknown "
                                        "version of Xilinx Vivado. You don't have any Vivado "
                                        "environments configured in your environment.")
                       : QStringLiteral("Build configuration \"%1\" was saved for Xilinx Vivado "
                                        "v%2. You don't have any Vivado environments configured "
                                        "in your environment.");
    text = unknown ? text.arg(objectName()) : text.arg(objectName(), version);
    addInfoBarEntry(Marrowkit::InfoBarEntry(generateInfoBarEntryId(), text));
    return result;
}

bool XilinxBuildConfigurationTemplateVivado::aboutToRun()
{
    XilinxManager* xilinx = XilinxManager::instance();
    if (!xilinx->isVivadoConfigured()) {
        logError(tr("No Xilinx Vivado environments have been defined. This configuration needs "
                    "at least one environment to run."));
        return false;
    }
    const QString active = xilinx->activeVivadoEnvironmentName();
    const QString active_path = xilinx->pathForVivadoEnvironment(active);
    const QString current = propertyManager()->getPropertyValueString(kEnvironmentName);
    if (current == XilinxManager::unknownEnvironment()
        || !xilinx->vivadoEnvironments().contains(current, Qt::CaseSensitive)) {
        propertyManager()->setPropertyValueString(kEnvironmentName, active);
        propertyManager()->setPropertyValueString(kEnvironmentPath, active_path);
        propertyManager()->setPropertyValueString(
            kEnvironmentVersion, xilinx->activeVivadoEnvironmentVersion());
        refreshDesignInformation();
        logMessage(tr("This configuration won't run with its environment set to %1. Changing the "
                      "environment to be the active environment on this system, called %2.")
                       .arg(XilinxManager::unknownEnvironment(), active));
    }
    logMessage(QStringLiteral("Vivado environment: \"%1\" at \"%2\"").arg(active, active_path));
    logMessage(QStringLiteral("Target Xilinx part: ")
        + propertyManager()->getPropertyValueString(QStringLiteral("targetXilinxPart")));
    return true;
}

bool XilinxBuildConfigurationTemplateVivado::canShowResults(QString*, QIcon*) const
{
    return false;
}

bool XilinxBuildConfigurationTemplateVivado::showResults()
{
    return false;
}

void XilinxBuildConfigurationTemplateVivado::handleEnvironmentChanged(
    const QString& new_environment_name)
{
    QString old_name;
    if (BuildStepProperty* name = propertyManager()->containsProperty(kEnvironmentName, false, QString())) {
        old_name = name->valueString();
        name->setValueString(new_environment_name);
    }
    XilinxManager* xilinx = XilinxManager::instance();
    propertyManager()->setPropertyValueString(
        kEnvironmentPath, xilinx->pathForVivadoEnvironment(new_environment_name));
    propertyManager()->setPropertyValueString(
        kEnvironmentVersion, xilinx->versionForVivadoEnvironment(new_environment_name));
    setRefreshDue();
    auto* task = new Core::Task(QStringLiteral("Switching Vivado Environment"), true, nullptr);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        task, Core::CorvexaCategory(QString()));
    task->startTask(-1,
        QStringLiteral("Switching Vivado environment settings from %1 to %2:")
            .arg(old_name, new_environment_name),
        Logging::Logger::Info);
    initializeSteps(task);
    setDesign(design());
    initializeStepDependencies();
    task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
}

QWidget* XilinxBuildConfigurationTemplateVivado::generalSettingsWidget()
{
    if (m_widget)
        return m_widget.data();
    m_widget = new XilinxBuildConfigurationGeneralWidgetVivado(this, nullptr);
    if (QLayout* layout = m_widget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    connect(m_widget.data(), &XilinxBuildConfigurationGeneralWidget::environmentChanged, this,
        &XilinxBuildConfigurationTemplateVivado::handleEnvironmentChanged);
    connect(m_widget.data(), &XilinxBuildConfigurationGeneralWidget::deviceChanged, this,
        &XilinxBuildConfigurationTemplateVivado::handleDeviceChangedFromWidgetSide);
    return m_widget.data();
}

void XilinxBuildConfigurationTemplateVivado::refreshDesignInformation()
{
    XilinxBuildConfigurationTemplate::refreshDesignInformation();
    if (design() && m_widget)
        m_widget->refreshCurrentPart();
}

void XilinxBuildConfigurationTemplateVivado::handleDeviceChangedFromWidgetSide()
{
    takePartFromWidget(m_widget.data());
}

} // namespace Plugins
