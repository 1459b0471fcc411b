/*
 * Gathers the state of the active design, the project and the application into a map of labels and
 * values, and returns it as the text result of a Tcl command. The design part is collected first
 * into a struct that starts out filled with placeholders, and each lookup that succeeds overwrites
 * its own field. A missing design, project or build configuration therefore still yields a
 * complete report with the same labels, and the command ends with TCL_OK.
 */
#include "commands.h"

#include <appcore/tervalonmanager.h>
#include <builds/buildconfiguration.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <projectmanagement/projectmanager.h>

#include <QCoreApplication>
#include <QDir>

// "overview": a short status report of the application, one labelled line
// per value. It never fails: what is missing shows as a placeholder.
namespace TclScripting {

namespace {

using TervalonCore::Interfaces::IDesign;

// The initialisers are the fallback texts: a field that designStatus() doesn't assign reaches the
// report as it stands here.
struct DesignStatus
{
    QString design = QStringLiteral("No active design");
    QString buildConfiguration = QStringLiteral("No active build configuration");
    QString file = QStringLiteral("No active design file");
    QString folder = QStringLiteral("No active design folder");
    QString property = QStringLiteral("No active design property");
};

// One selected item names itself; any other count is reported as a count. A
// single entry whose item is already gone keeps the placeholder.
template<class Item, class Describe>
void describeSelection(const QList<QPointer<Item>>& selection, const QString& countText,
                       Describe describe, QString* value)
{
    // An empty selection counts as "other than one": with an active design and no selected file
    // the report says "0 active files", not "No active design file". Three files give "3 active
    // files".
    if (selection.size() != 1) {
        *value = countText.arg(selection.size());
        return;
    }
    if (!selection.first().isNull())
        *value = describe(selection.first().data());
}

DesignStatus designStatus()
{
    DesignStatus status;
    const QList<IDesign*> active = TervalonCore::DesignManager::instance()->activeDesigns();
    // With several active designs only the first in the list is reported.
    IDesign* design = active.isEmpty() ? nullptr : active.first();
    // Every later step dereferences the design, so without one the untouched placeholders go back
    // at once.
    if (!design)
        return status;
    status.design = design->designName();
    // Takes the base class of the linked items, so the same lambda describes both files and
    // folders.
    const auto path = [](const TervalonCore::AbstractDesignLinkedItem* item) {
        return QDir::toNativeSeparators(item->actualFilePath());
    };
    describeSelection(design->selectedFiles(), QStringLiteral("%1 active files"), path, &status.file);
    describeSelection(design->selectedFolders(), QStringLiteral("%1 active folders"), path, &status.folder);
    describeSelection(
        design->selectedProperties(), QStringLiteral("%1 active properties"),
        [](const TervalonCore::DesignProperty* property) { return property->getName(); }, &status.property);
    // A null configuration is a normal case and keeps the placeholder.
    if (TervalonCore::BuildConfiguration* configuration = design->activeBuildConfiguration())
        status.buildConfiguration = configuration->configurationName();
    return status;
}

QString activeProject()
{
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    return projects->currentProject() ? projects->currentProjectName() : QStringLiteral("No open project");
}

} // namespace

int CallOverview(ClientData, Tcl_Interp* interp, int, const char*[])
{
    Tcl_ResetResult(interp);
    const DesignStatus status = designStatus();
    // QMap keeps its keys sorted, so the order of the inserts below has no effect on the order of
    // the entries; a new label takes its alphabetical place, and a repeated one would replace the
    // earlier value.
    QMap<QString, QString> report;
    // The empty label sorts first: the report begins with a blank entry.
    report.insert(QString(), QString());
    report.insert(QStringLiteral("Active Design"), status.design);
    report.insert(QStringLiteral("Active Design Build Configuration"), status.buildConfiguration);
    report.insert(QStringLiteral("Active Design File"), status.file);
    report.insert(QStringLiteral("Active Design Folder"), status.folder);
    report.insert(QStringLiteral("Active Design Property"), status.property);
    report.insert(QStringLiteral("Active Project"), activeProject());
    report.insert(QStringLiteral("Application Directory"), QCoreApplication::applicationDirPath());
    report.insert(QStringLiteral("Application Session Path"),
                  CoreGui::CorvexaApplication::applicationSessionPath());
    report.insert(QStringLiteral("Application Session UDP Port"),
                  QString::number(TervalonCore::TervalonManager::instance()->getUdpSocketForSession()));
    report.insert(QStringLiteral("Application Version"), QCoreApplication::applicationVersion());
    appendResult(interp, prepareUsageMessage(report));
    return TCL_OK;
}

} // namespace TclScripting
