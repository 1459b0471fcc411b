/*
 * Works out where a candidate file or folder lands in a design's working folder, and keeps the
 * choices made for it as text on the candidate itself. destinationFor() asks the design structure
 * for a relative place, adds the version suffix when wanted, and checks the result against the
 * working folder before it fills in both paths. A refusal returns early with its reason in
 * Destination::error, so a caller asks isValid() before it reads a path. Text is looked up as a
 * shared property first and as a plain Qt property second, and a null string means that the
 * property is absent.
 */
#include "additemsdestination.h"

#include <corvexacore/pathhelpers.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/sharedproperty.h>

#include <QDir>
#include <QFileInfo>

namespace TervalonCore {
namespace AddItems {

namespace {

using Core::withoutLeadingSeparators;

// The folder, relative to the working folder, where the structure places a
// file. A structure answers with the working folder itself for a file that
// maps to no node, and with "INVALID_..." when it cannot answer at all.
bool fileFolder(Interfaces::IDesign* design, DesignFile* file, QString* relative, QString* error)
{
    // The file itself is asked for its folder below, so it must first belong to the design in
    // question. The candidate keeps this design afterwards.
    if (file->design() != design)
        file->setDesign(design);
    QString folder = file->workingFolderPathInDatabase(false, false);
    if (folder.startsWith(QLatin1String("INVALID_"))) {
        *error = QStringLiteral("The design structure gives no place for this file (%1).").arg(folder);
        return false;
    }
    const QString working = design->workingFolderPath();
    if (QDir::isAbsolutePath(folder)) {
        if (!Core::FileUtils::pathStartsWith(folder, working)) {
            *error = QStringLiteral("The design structure places this file outside the working folder: ") + folder;
            return false;
        }
        // An absolute answer is cut down to the part below the working folder: with /work, the
        // folder /work/rtl becomes rtl. Qt gives "." for the working folder itself, which is
        // turned into an empty string because destinationFor() takes that as "no subfolder".
        folder = QDir(working).relativeFilePath(folder);
        if (folder == QLatin1String("."))
            folder.clear();
    }
    *relative = withoutLeadingSeparators(folder);
    return true;
}

} // namespace

QString propertyText(const QObject* item, const char* name)
{
    if (!item)
        return QString();
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(item, QLatin1String(name));
    if (property.isValid())
        return property.value().toString();
    const QVariant raw = item->property(name);
    return raw.isValid() ? raw.toString() : QString();
}

bool hasProperty(const QObject* item, const char* name)
{
    return item && item->property(name).isValid();
}

void setPropertyText(QObject* item, const char* name, const QVariant& value)
{
    if (item)
        Core::ObjectManager::setSharedProperty(item, QLatin1String(name), value);
}

QString takePropertyText(QObject* item, const char* name)
{
    if (!hasProperty(item, name))
        return QString();
    QString text = propertyText(item, name);
    // A property that is present but has no text must not look absent, so a null string becomes an
    // empty one here.
    if (text.isNull())
        text = QLatin1String("");
    // An invalid QVariant removes a dynamic property, so the text has to be read before this.
    item->setProperty(name, QVariant());
    return text;
}

Choices choicesOf(const QObject* item)
{
    Choices choices;
    // The destination path is left out because the table derives it from these choices.
    for (const char* name : {AddItemPathProperty, AppendVersionNumberProperty, ConflictHandlingProperty}) {
        if (hasProperty(item, name))
            choices.insert(QLatin1String(name), propertyText(item, name));
    }
    return choices;
}

void applyChoices(QObject* item, const Choices& choices)
{
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        setPropertyText(item, it.key().toLatin1().constData(), it.value());
}

bool isCopyOrMove(const QString& action_text)
{
    return action_text == Interfaces::IDesign::addItemActionToString(Interfaces::IDesign::CopyThenAdd)
           || action_text == Interfaces::IDesign::addItemActionToString(Interfaces::IDesign::MoveThenAdd);
}

QString versionSuffix(Interfaces::IDesign* design)
{
    return QStringLiteral("_v") + design->versionString(QStringLiteral("_"));
}

Destination destinationFor(Interfaces::IDesign* design, QObject* item, bool append_version)
{
    Destination result;
    if (!design || !item) {
        result.error = QStringLiteral("No design to add to.");
        return result;
    }
    DesignStructure* structure = design->designStructure();
    if (!structure) {
        result.error = QStringLiteral("Error: Invalid design structure reference...");
        return result;
    }
    const QString working = design->workingFolderPath();
    if (working.isEmpty()) {
        result.error = QStringLiteral("The design has no working folder to copy or move items into.");
        return result;
    }
    const QString sep = QDir::separator();
    QString relative;
    if (auto* folder = qobject_cast<DesignFolder*>(item)) {
        if (folder->design() != design)
            folder->setDesign(design);
        relative = withoutLeadingSeparators(ItemStructureLookup::workingFolderPathForFolder(structure, folder));
        // A file may lie directly in the working folder, but a folder with an empty place would be
        // the working folder itself, so it is refused.
        if (relative.isEmpty()) {
            result.error = QStringLiteral("The design structure gives no place for this folder.");
            return result;
        }
    } else if (auto* file = qobject_cast<DesignFile*>(item)) {
        QString folder_part;
        if (!fileFolder(design, file, &folder_part, &result.error))
            return result;
        relative = folder_part.isEmpty() ? file->fileName() : folder_part + sep + file->fileName();
    } else {
        result.error = QStringLiteral("Only design files and folders can be added.");
        return result;
    }
    // The suffix goes on before the check below, so the check sees the name that will be used.
    if (append_version)
        relative = Core::FileUtils::appendToFileName(relative, versionSuffix(design));
    QString reason;
    const QString absolute = Core::PathSafety::resolveInside(working, QDir::fromNativeSeparators(relative), &reason);
    if (absolute.isEmpty()) {
        result.error = QStringLiteral("The destination would leave the working folder: ") + relative
                       + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
        return result;
    }
    if (Core::FileUtils::comparePaths(absolute, working)) {
        result.error = QStringLiteral("The destination is the working folder itself.");
        return result;
    }
    result.absolute = QDir::toNativeSeparators(QDir::cleanPath(absolute));
    // The leading separator is put on for both kinds and taken off again for folders: a file in
    // rtl shows as /rtl/top.vhd, a folder as rtl.
    result.relative = Core::FileUtils::toNativeSeparators(QDir::cleanPath(sep + relative));
    if (qobject_cast<DesignFolder*>(item))
        result.relative = withoutLeadingSeparators(result.relative);
    return result;
}

} // namespace AddItems
} // namespace TervalonCore
