#include "buildconfiguration.h"

#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>

namespace TervalonCore {

Core::FactoryItem<QObject, BuildConfiguration> BuildConfiguration::factory;

namespace {

QDomElement firstChild(const QDomElement* parent, const QString& name)
{
    return parent->firstChildElement(name);
}

void appendTextElement(QDomDocument* doc, QDomElement* parent, const QString& name, const QString& text)
{
    QDomElement element = doc->createElement(name);
    element.appendChild(doc->createTextNode(text));
    parent->appendChild(element);
}

} // namespace

BuildConfiguration::BuildConfiguration(const QString& name, QObject* parent)
    : Core::Task(name, true, parent)
{
    setObjectName(name);
}

BuildConfiguration::~BuildConfiguration() = default;

Core::InstanceFactoryInfo BuildConfiguration::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildConfiguration"));
}

Core::InstanceFactoryInfo BuildConfiguration::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(configurationName());
    return info;
}

QString BuildConfiguration::configurationDescription() const
{
    if (!m_description.isEmpty())
        return m_description;
    return tr("A template build configuration which can be used as a basis from which custom build "
              "configurations can be created.");
}

void BuildConfiguration::setConfigurationDescription(const QString& description)
{
    if (description == m_description)
        return;
    m_description = description;
    setModificationState(true);
}

void BuildConfiguration::setDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    m_design = design;
    m_designObject = design->objectBase();
}

Interfaces::IDesign* BuildConfiguration::design() const
{
    return m_designObject ? m_design : nullptr;
}

void BuildConfiguration::updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task)
{
    if (m_exportTargetPath.isEmpty() || !Core::FileUtils::pathStartsWith(m_exportTargetPath, search))
        return;
    const QString old_path = m_exportTargetPath;
    m_exportTargetPath = replace + m_exportTargetPath.mid(search.size());
    Core::Interfaces::ITask::logMessageToTask(QStringLiteral("Updated target path of build configuration \"%1\" from %2 to %3")
                                                  .arg(configurationName(), old_path, m_exportTargetPath),
                                              task, Logging::Logger::Info);
}

Core::Interfaces::IExportable::ExportResultFlags BuildConfiguration::exportXml(QDomDocument* doc,
                                                                               QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return Failed;
    appendTextElement(doc, object_node, QStringLiteral("tervalon:name"), configurationName());
    appendTextElement(doc, object_node, QStringLiteral("tervalon:description"), configurationDescription());
    appendTextElement(doc, object_node, QStringLiteral("tervalon:configurationType"),
                      instanceFactoryInfo().factoryTag());
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags BuildConfiguration::importXml(QDomDocument*,
                                                                               QDomElement* object_node,
                                                                               QList<QPointer<QObject>>&)
{
    if (!object_node || object_node->isNull())
        return Failed;
    const QDomElement name = firstChild(object_node, QStringLiteral("tervalon:name"));
    if (!name.isNull())
        setObjectName(name.text());
    const QDomElement description = firstChild(object_node, QStringLiteral("tervalon:description"));
    if (!description.isNull())
        setConfigurationDescription(description.text());
    setModificationState(false, NotifyListeners | NotifySubjects);
    return Complete;
}

void BuildConfiguration::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    m_modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

void BuildConfiguration::setRefreshDue()
{
    m_refreshDue = true;
    emit notifyRefreshDue();
}

void BuildConfiguration::configurationRenamed(const QString& old_name, const QString& new_name)
{
    emit notifyNameChanged(new_name, old_name);
}

} // namespace TervalonCore
