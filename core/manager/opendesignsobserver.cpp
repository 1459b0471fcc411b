#include "opendesignsobserver.h"

#include "designmanager.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <manager/designmanagerhelpers.h>
#include <structures/designstructure.h>

#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/sharedproperty.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>

namespace TervalonCore {

namespace {

const char kDesignsElement[] = "DesignsInProject";
const char kCountAttribute[] = "Count";
const char kDesignPrefix[] = "Design_";
const char kLocationAttribute[] = "DesignFileLocation";

} // namespace

OpenDesignsObserver::OpenDesignsObserver(QObject* parent)
    : CoreGui::TreeNode(QStringLiteral("Open Designs"), parent)
{
}

void OpenDesignsObserver::setModificationState(bool new_state, NotificationTargets notification_targets,
                                               bool force_notifications)
{
    CoreGui::TreeNode::setModificationState(new_state, notification_targets & ~NotifySubjects, force_notifications);
}

void OpenDesignsObserver::report(const QString& message, Logging::Logger::MessageType type) const
{
    Core::Interfaces::ITask::logMessageToTask(message, exportTask(), type);
}

OpenDesignsObserver::ExportResultFlags OpenDesignsObserver::exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                                                         ExportItemFlags export_items) const
{
    Q_UNUSED(export_items)
    QStringList locations;
    bool all_saved = true;
    for (QObject* subject : subjectReferences()) {
        auto* design = qobject_cast<Interfaces::IDesign*>(subject);
        if (!design)
            continue;
        // Every design is listed, also one that cannot be saved now: the
        // project must not lose it.
        locations.append(design->designFilePath());
        if (!design->designStructure() || !design->workingFolderPathExists())
            continue;
        all_saved = saveDesignForProject(design) && all_saved;
        if (design->getDesignPropertyValue(QStringLiteral("Manage Structure Overview File")).toBool())
            writeStructureOverview(design);
    }

    QDomElement designs = doc->createElement(QLatin1String(kDesignsElement));
    designs.setAttribute(QLatin1String(kCountAttribute), QString::number(locations.size()));
    object_node->appendChild(designs);
    for (int i = 0; i < locations.size(); ++i) {
        QDomElement entry = doc->createElement(QLatin1String(kDesignPrefix) + QString::number(i));
        entry.setAttribute(QLatin1String(kLocationAttribute), locations.at(i));
        designs.appendChild(entry);
    }
    // The project file is still written; its caller learns that not every
    // design made it to disk.
    return all_saved ? Complete : Incomplete;
}

bool OpenDesignsObserver::saveDesignForProject(Interfaces::IDesign* design) const
{
    if (changedOnLoad(design->objectBase())) {
        const QString message = QStringLiteral("Not auto-saving design \"%1\" in project, it was changed during "
                                               "loading and auto-saving is not supported in this case.")
                                    .arg(design->designName());
        report(message, Logging::Logger::Info);
        qDebug().noquote() << message;
        return true;
    }
    QString error;
    if (design->saveDesign(&error))
        return true;
    report(QStringLiteral("Failed to save design file for design \"") + design->designName() + QStringLiteral("\": ")
               + error,
           Logging::Logger::Error);
    return false;
}

void OpenDesignsObserver::writeStructureOverview(Interfaces::IDesign* design) const
{
    const QString path = design->workingFolderPath() + QDir::separator()
        + QLatin1String(Constants::FOLDER_STRUCTURE_OVERVIEW_FILE);
    Core::SafeFileWriter writer(path);
    if (!writer.open()) {
        report(QStringLiteral("Failed to add structure overview readme to design's working folder (")
                       + writer.errorString() + QLatin1Char(')'),
               Logging::Logger::Warning);
        return;
    }
    const QString text = design->designStructure()->workingFolderStructureReadme(true, QStringLiteral("\r\n"));
    if (!writer.write(text.toUtf8()) || !writer.commit()) {
        report(QStringLiteral("Failed to write output to structure overview readme. It will not be part of this "
                              "archive (")
                   + writer.errorString() + QStringLiteral(")."),
               Logging::Logger::Error);
        return;
    }
    report(QStringLiteral("Successfully added structure overview readme to design's working folder."),
           Logging::Logger::Info);
}

OpenDesignsObserver::ExportResultFlags OpenDesignsObserver::importXml(QDomDocument* doc, QDomElement* object_node,
                                                                      QList<QPointer<QObject>>& import_list)
{
    const QDomElement designs = object_node->firstChildElement(QLatin1String(kDesignsElement));
    if (designs.isNull()) {
        qDebug() << "Importing project using project file format before v1.4.0";
        return CoreGui::TreeNode::importXml(doc, object_node, import_list);
    }
    bool has_count = false;
    const int count = designs.attribute(QLatin1String(kCountAttribute)).toInt(&has_count);
    if (!has_count) {
        // Without the count nothing tells whether the list is whole: nothing is opened.
        report(QStringLiteral("The project's list of designs has no design count; no designs were opened from it."),
               Logging::Logger::Warning);
        return Incomplete;
    }
    const int opened = count > 0 ? openListedDesigns(designs) : 0;
    if (opened != count) {
        report(QStringLiteral("The number of designs added from your project (%1) does not match the expected number "
                              "of designs (%2).")
                   .arg(opened)
                   .arg(count),
               Logging::Logger::Error);
        return Failed;
    }
    return Complete;
}

int OpenDesignsObserver::openListedDesigns(const QDomElement& designs) const
{
    DesignManager* manager = DesignManager::instance();
    const bool respect_saves = manager->respectProjectSaveSettings();
    const bool auto_widgets = manager->autoDesignWidgetCreation();
    manager->toggleRespectProjectSaveSettings(false);
    manager->toggleAutoDesignWidgetCreation(false, true);
    const QString format = QCoreApplication::applicationName() + QStringLiteral(" Design");
    int opened = 0;
    for (QDomElement entry = designs.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        if (!entry.tagName().startsWith(QLatin1String(kDesignPrefix)))
            continue;
        const QString location = entry.attribute(QLatin1String(kLocationAttribute));
        if (location.isEmpty())
            continue;
        if (manager->addDesignFromFile(location, format, AllDesignItems,
                Interfaces::IDesignParser::DefaultOpenOptions, exportTask(), false))
            ++opened;
    }
    manager->toggleRespectProjectSaveSettings(respect_saves);
    manager->toggleAutoDesignWidgetCreation(auto_widgets, true);
    return opened;
}

} // namespace TervalonCore
