/*
 * Answers which formats, file names, categories and actions the parser offers, using the actions
 * held in the private data, which must exist before the non-static lookups are called. The maps
 * give callers names to show, and the action lookups turn a category and a name back into an
 * action. An empty category is accepted by the listing methods but matches nothing in the lookups
 * by name.
 */
#include "commonparsers.h"

#include "commonparsersdata.h"

#include <archiving/zipper.h>
#include <interfaces/parsercategories.h>

#include <QAction>
#include <QCoreApplication>

// The parser's answers about its formats, categories and actions. Every
// answer is built from the actions on each call: a format's name is the
// object name of its import or export action.

namespace Plugins {

namespace {

// This name is a literal, unlike the other formats' names. action() finds the import action by it
// only if that action's object name is the same text.
const char kIpXactFormat[] = "IP XACT Component";
// These two have no leading dot because the format maps publish them so; the file name checks add
// it.
const char kDesignSuffix[] = "tvd.xml";
const char kIpXactSuffix[] = "xml";
// The workbench's other XML files: structures, build configurations,
// archive and tutorial descriptors.
const char* const kOtherWorkbenchSuffixes[] = {".tds.xml", ".tvb.xml", ".tva.xml", ".tvt.xml"};

// The methods below have a parameter of the same name that hides this function, so they must call
// it as Plugins::category().
Core::CorvexaCategory category(const char* name)
{
    return Core::CorvexaCategory(QLatin1String(name));
}

QString archiveSuffixes()
{
    return TervalonCore::Zipper::validExtensionTypeMap().keys().join(QLatin1Char(','));
}

// Null candidates are skipped, and with equal object names the first in the list wins.
QAction* firstNamed(const QList<QAction*>& candidates, const QString& name)
{
    for (QAction* candidate : candidates) {
        if (candidate && candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

} // namespace

QString CommonParsers::designFileFormatName() const
{
    return d->actionImportDesign->objectName();
}

bool CommonParsers::isDesignFileName(const QString& file_name)
{
    const QString ending = QLatin1Char('.') + QLatin1String(kDesignSuffix);
    // The size test asks for something before the ending: "a.tvd.xml" with 9 characters passes,
    // ".tvd.xml" with 8 does not. The comparison is case-sensitive.
    return file_name.size() > ending.size() && file_name.endsWith(ending);
}

bool CommonParsers::isIpXactFileName(const QString& file_name)
{
    const QString ending = QLatin1Char('.') + QLatin1String(kIpXactSuffix);
    if (file_name.size() <= ending.size() || !file_name.endsWith(ending))
        return false;
    // "top.xml" passes and "top.tds.xml" is refused. "top.tvd.xml" passes too, since the design
    // ending is not in the list, so a caller that must tell the two kinds apart has to ask
    // isDesignFileName() as well.
    for (const char* other : kOtherWorkbenchSuffixes) {
        if (file_name.endsWith(QLatin1String(other)))
            return false;
    }
    return true;
}

QMap<QString, QString> CommonParsers::supportedNonFileParsers(Core::CorvexaCategory category,
                                                              TervalonCore::DesignIdParameters parameters) const
{
    Q_UNUSED(parameters)
    QMap<QString, QString> parsers;
    // An empty category counts as the input category; any other one gets an empty map.
    if (!category.isEmpty() && category != Plugins::category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        return parsers;
    for (QAction* create : {d->actionCreateEmptyDesign, d->actionCreateDesignFromFolder,
                            d->actionCreateExampleDesign})
        parsers.insert(create->objectName(), create->toolTip());
    return parsers;
}

QAction* CommonParsers::nonFileParserAction(Core::CorvexaCategory category, const QString& name) const
{
    // Stricter than the map above: an empty category finds nothing here.
    if (category != Plugins::category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        return nullptr;
    return firstNamed({d->actionCreateEmptyDesign, d->actionCreateDesignFromFolder, d->actionCreateExampleDesign},
                      name);
}

Core::CorvexaCategory CommonParsers::nonFileOutputParserCategory(const QString& name) const
{
    Q_UNUSED(name)
    return Core::CorvexaCategory(tr("General"));
}

QMap<QString, QString> CommonParsers::supportedFormats(Core::CorvexaCategory category,
                                                       TervalonCore::DesignIdParameters parameters) const
{
    Q_UNUSED(parameters)
    QMap<QString, QString> formats;
    // An empty category is answered as input, so it includes the IP-XACT format, which is offered
    // for reading only.
    const bool input = category.isEmpty()
        || category == Plugins::category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS);
    const bool output = category == Plugins::category(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS);
    if (!input && !output)
        return formats;
    formats.insert(designFileFormatName(), QLatin1String(kDesignSuffix));
    if (input)
        formats.insert(QLatin1String(kIpXactFormat), QLatin1String(kIpXactSuffix));
    // Design and archive are listed under their import actions' names for output too. action()
    // searches the export actions for that category, so import and export action must share an
    // object name for a listed name to be found.
    formats.insert(d->actionImportArchive->objectName(), archiveSuffixes());
    return formats;
}

// Archives are left out; the two entries match the file names that
// extractDesignParametersFromFile() accepts.
QMap<QString, QString> CommonParsers::supportedDesignParameterExtractionFileFormats() const
{
    QMap<QString, QString> formats;
    formats.insert(designFileFormatName(), QLatin1String(kDesignSuffix));
    formats.insert(QLatin1String(kIpXactFormat), QLatin1String(kIpXactSuffix));
    return formats;
}

QList<QAction*> CommonParsers::actions(Core::CorvexaCategory category,
                                       TervalonCore::DesignIdParameters parameters) const
{
    // Here an empty category means both directions, whereas supportedFormats() takes it as input
    // only.
    Q_UNUSED(parameters)
    if (category.isEmpty())
        return {d->actionImportArchive, d->actionImportDesign, d->actionImportIpXactFile, d->actionExportArchive,
                d->actionExportDesign};
    if (category == Plugins::category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        return {d->actionImportDesign, d->actionImportIpXactFile, d->actionImportArchive};
    if (category == Plugins::category(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS))
        return {d->actionExportDesign, d->actionExportArchive};
    return {};
}

QAction* CommonParsers::action(Core::CorvexaCategory category, const QString& name) const
{
    if (category == Plugins::category(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        return firstNamed({d->actionImportArchive, d->actionImportDesign, d->actionImportIpXactFile}, name);
    if (category == Plugins::category(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS))
        return firstNamed({d->actionExportArchive, d->actionExportDesign}, name);
    // Reached for an empty or unknown category; a known category with an unknown name also gives
    // null, through firstNamed().
    return nullptr;
}

Core::CorvexaCategory CommonParsers::outputParserCategory(const QString& format) const
{
    Q_UNUSED(format)
    return Core::CorvexaCategory(tr("General"));
}

} // namespace Plugins
