// Reading a design from the component element of its design file. A bad or
// missing section never stops the read: what can be read is taken, and every
// change the load itself makes is recorded in "Changed On Load" and
// "Changed On Load Details" so that the user learns of it.

#include "design.h"
#include "designconstructor.h"
#include "designdata.h"
#include "designfilereader.h"
#include "designreadingstop.h"
#include <corvexacore/domhelpers.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/settingslocation.h>
#include <propertyxml/sharedpropertyxml.h>

#include <builds/buildconfiguration.h>
#include <versioning/designversionstepinfo.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/corvexaproperty.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <QTime>

#include <memory>
#include <vector>

namespace TervalonCore {

namespace {

// The name is needed in two places: a design file may not set it, and a build configuration hands
// over its own details under it.
const char kChangedOnLoadDetails[] = "Changed On Load Details";

// The operating system a file entry's path was written on: the value of its
// last "ExportOs" parameter, read without importing the entry's other
// parameters (the item reads those itself).
QString exportOsOf(const QDomElement& extensions)
{
    // Stays empty when the entry has no such parameter.
    QString result;
    const QDomElement list = extensions.firstChildElement(QStringLiteral("spirit:parameters"));
    for (QDomElement parameter = list.firstChildElement(QStringLiteral("spirit:parameter")); !parameter.isNull();
         parameter = parameter.nextSiblingElement(QStringLiteral("spirit:parameter"))) {
        if (parameter.firstChildElement(QStringLiteral("spirit:name")).text() != QLatin1String("ExportOs"))
            continue;
        const QDomElement value = parameter.firstChildElement(QStringLiteral("spirit:value"));
        // The loop goes on after a match, so with two "ExportOs" parameters the second one counts.
        // A match without a value element leaves the earlier result alone.
        if (!value.isNull())
            result = value.text();
    }
    return result;
}

using Core::childElements;

// Settings a design file may not set on the design: the framework's own
// bookkeeping and the record of what a load changed.
bool isReservedSetting(const QString& name)
{
    // The test is for a prefix here, so any name that begins with "cvx." is reserved, while the
    // three names below must match completely.
    return name.startsWith(QLatin1String("cvx."))
        || name == QLatin1String(Constants::DESIGN_CHANGED_ON_LOAD)
        || name == QLatin1String(kChangedOnLoadDetails)
        || name == QLatin1String("Changed On Load Check Done");
}

// The settings file is opened on each call, so callers that loop read the value once beforehand. A
// missing entry counts as true.
bool minimumStructureNotifications()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/General/minimum_structure_notifications"), true).toBool();
}

Core::Interfaces::IExportable::ExportResultFlags importItemParameters(AbstractDesignLinkedItem* item,
                                                                     const QList<Core::SharedProperty>& properties)
{
    // The casts are static, so they rely on itemType(): whatever is not a design folder is treated
    // as a design file. A further kind of item would need its own branch here.
    if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
        return static_cast<DesignFolder*>(item)->importParameters(properties);
    return static_cast<DesignFile*>(item)->importParameters(properties);
}

// The path the entry was stored with, so that the next save writes it back as it was.
void setCacheFileReference(QObject* item, const QString& path)
{
    // Native separators are used here and again when noteUnreadFileReferences() looks up a stored
    // path.
    Core::ObjectManager::setSharedProperty(
        item, Core::SharedProperty(QStringLiteral("Cache File Reference"), QDir::toNativeSeparators(path), true, false));
}

} // namespace

// Sets only the flag. The text that explains the change is added separately with
// addModifiedOnLoadDetailsItem().
void Design::markChangedOnLoad()
{
    Core::ObjectManager::setSharedProperty(
        this, QLatin1String(Constants::DESIGN_CHANGED_ON_LOAD), true);
}

// Collects the reasons in a property of the design, which importComponent() empties at the start
// of each import. A reason that is already there is neither stored nor logged again.
void Design::noteUnreadContent(const QString& reason)
{
    QStringList reasons = property(Interfaces::DesignUnreadContentProperty).toStringList();
    if (reasons.contains(reason))
        return;
    reasons.append(reason);
    setProperty(Interfaces::DesignUnreadContentProperty, reasons);
    Core::Interfaces::ITask::logMessageToTask(reason, exportTask(), Logging::Logger::Warning);
}

// Compares the paths found in the design file with the items the design now holds. It has to run
// after both files and folders were added, or entries still waiting for their addition would be
// reported as unread.
void Design::noteUnreadFileReferences(const QStringList& stored_paths)
{
    // The references of all files and folders in the design, put in a set so that each stored path
    // needs one lookup instead of a walk through the items.
    QSet<QString> taken;
    for (CoreGui::TreeNode* observer : {filesObserver(), foldersObserver()}) {
        if (!observer)
            continue;
        for (QObject* obj : observer->treeChildren()) {
            Core::LongOperation::keepAlive();
            if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj))
                taken.insert(exportItemReference(item));
        }
    }
    QStringList unread;
    for (const QString& path : stored_paths) {
        // A path is skipped when an item stands for it or when it was noted before. Because it is
        // inserted right below, a path that occurs twice in the file is listed once.
        if (taken.contains(QDir::toNativeSeparators(path)) || d->unreadFileReferences.contains(path))
            continue;
        d->unreadFileReferences.insert(path);
        unread.append(path);
    }
    if (unread.isEmpty())
        return;
    // The count fills %n and selects the plural form in the translation; the joined paths fill %1.
    noteUnreadContent(tr("%n file reference(s) of the design file could not be taken into the design; they stay in "
                         "the design file as they are: %1",
                         nullptr, int(unread.size()))
                          .arg(unread.join(QStringLiteral(", "))));
    addModifiedOnLoadDetailsItem(tr("Some file references could not be loaded and are kept in the design file "
                                    "unchanged. View the import task log for details."));
}

// "2.5" gives 2 and 5, and "3" gives 3 and 0. Any other number of parts is converted as one text,
// so "1.2.3" is no integer and gives 0 and 0.
void Design::parseVersionText(const QString& text, int& major, int& minor)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() == 2) {
        major = parts.at(0).toInt();
        minor = parts.at(1).toInt();
    } else {
        major = text.toInt();
        minor = 0;
    }
}

// A missing element leaves the design's present value as it is, while an element that is there but
// empty sets an empty one.
void Design::importIdentity(const QDomElement& component)
{
    const QDomElement vendor = component.firstChildElement(QStringLiteral("spirit:vendor"));
    if (!vendor.isNull())
        d->designVendor = vendor.text();
    const QDomElement library = component.firstChildElement(QStringLiteral("spirit:library"));
    if (!library.isNull())
        d->designLibrary = library.text();
    const QDomElement name = component.firstChildElement(QStringLiteral("spirit:name"));
    if (!name.isNull())
        setDesignName(name.text());
    const QDomElement version = component.firstChildElement(QStringLiteral("spirit:version"));
    if (!version.isNull()) {
        int major = 0;
        int minor = 0;
        parseVersionText(version.text(), major, minor);
        setVersion(major, minor);
    }
    const QDomElement description = component.firstChildElement(QStringLiteral("spirit:description"));
    if (!description.isNull())
        d->designDescription = description.text();
}

// Replaces the design's removable properties by those of the file. Properties that cannot be
// removed stay as objects and only take over the file's value, so pointers to them remain valid.
void Design::importDesignProperties(QDomDocument* doc, QDomElement& component)
{
    // The changes to the observer are bracketed as one batch, which has to be closed at the end of
    // this method.
    propertiesObserver()->startProcessingCycle();
    QHash<QString, DesignProperty*> remaining;
    for (DesignProperty* property : designProperties()) {
        if (property->propertyData().isRemovable()) {
            // Taken out of the design by name before it is deleted, so that the design is not left
            // with a pointer to a deleted object.
            removeDesignProperty(property->objectName());
            delete property;
        } else {
            // Indexed by name, because that is how the imported properties are matched below.
            remaining.insert(property->objectName(), property);
        }
    }
    QStringList kept_as_text;
    // kept_as_text receives the names of the properties whose text did not fit the type stated in
    // the file. Their value arrives as a string.
    const QList<DesignProperty*> imported =
        DesignConstructor::importDesignPropertiesFromIpXactParameters(doc, &component, exportTask(), &kept_as_text);
    for (DesignProperty* property : imported) {
        const bool as_text = kept_as_text.contains(property->objectName());
        if (DesignProperty* existing = remaining.value(property->objectName())) {
            // A property the design always has keeps its own type when the
            // file's text is a value of it ("false" stored as "int").
            bool readable = false;
            // Take an existing property of type bool and an entry "false" with the stated type
            // "int". The entry arrives as text, the text converts to bool, and the property stays
            // a bool with the value false. If it does not convert, readable stays false.
            const QVariant own = as_text && existing->value().isValid()
                                     ? Core::CorvexaProperty::constructVariant(
                                         QMetaType::Type(existing->value().metaType().id()),
                                         property->value().toString(), &readable)
                                     : QVariant();
            // The value of the file is used as it came unless the conversion above succeeded.
            existing->setValue(readable ? own : property->value());
            if (as_text && !readable)
                noteUnreadContent(tr("The design property \"%1\" was not of its stated type and was kept as text.")
                                      .arg(property->objectName()));
            // The imported object only carried the value; the design keeps its own property.
            delete property;
            continue;
        }
        if (as_text)
            noteUnreadContent(tr("The design property \"%1\" was not of its stated type and was kept as text.")
                                  .arg(property->objectName()));
        QString error;
        // The category is empty, and validation is off because the property comes from the
        // design's own file.
        if (!addDesignProperty(property, &error, false, Core::CorvexaCategory())) {
            Core::Interfaces::ITask::logMessageToTask(error, exportTask(), Logging::Logger::Error);
            // A refused property that has found a parent belongs to that parent. Without one
            // nobody else would free it.
            if (!property->parent())
                delete property;
        }
    }
    propertiesObserver()->endProcessingCycle(true);
}

// Must run before the other sections of the extensions, since it supplies the structure ID that
// importEmbeddedStructures() and settleMissingStructureId() depend on. Some names fill fields of
// the design, and the remaining ones become shared properties.
int Design::importSettingsParameters(QDomDocument* doc, QDomElement& extensions)
{
    int result = Complete;
    QStringList kept_as_text;
    const QList<Core::SharedProperty> settings =
        SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, &extensions, exportTask(), &kept_as_text);
    // A setting kept as text is noted for the user but is still applied below, and it does not
    // make the result incomplete.
    for (const QString& name : std::as_const(kept_as_text))
        noteUnreadContent(tr("The setting \"%1\" was not of its stated type and was kept as text.").arg(name));
    for (const Core::SharedProperty& setting : settings) {
        const QString name = setting.propertyName();
        // From here until settleMissingStructureId(), an empty ID means that the file named no
        // structure.
        if (name == QLatin1String("DatabaseId")) {
            d->designStructureId = setting.value().toString();
        } else if (name == QLatin1String("DatabaseVersionPreviousVersion")) {
            d->designStructurePreviousVersion = setting.value().toInt();
        } else if (name == QLatin1String("FlatFileStructure")) {
            d->flatFileStructure = setting.value().toBool();
        } else if (name == QLatin1String("DesignType")) {
            // Passed over without a message; the type is not taken from the settings.
            continue;
        } else if (isReservedSetting(name)) {
            // A file must not fake what the load changed nor the framework's
            // own bookkeeping.
            Core::Interfaces::ITask::logMessageToTask(
                tr("Ignored the reserved setting \"%1\" in the design file.").arg(name), exportTask(),
                Logging::Logger::Warning);
        } else if (!Core::ObjectManager::setSharedProperty(this, setting)) {
            // One setting that fails does not stop the others. It is logged, noted as unread
            // content and makes the import incomplete.
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Failed to set file design property \"") + name + QStringLiteral("\" during import."),
                exportTask(), Logging::Logger::Warning);
            noteUnreadContent(tr("The setting \"%1\" could not be read.").arg(name));
            result = Incomplete;
        }
    }
    return result;
}

// Steps are independent of each other: one that cannot be read completely is dropped, and the rest
// of the history is still taken.
int Design::importVersionHistory(QDomDocument* doc, const QDomElement& history,
                                 QList<QPointer<QObject>>& import_list)
{
    int result = Complete;
    for (QDomElement element : childElements(history, QStringLiteral("tervalon:versionStep"))) {
        auto* step = new DesignVersionStepInfo(QString(), QString(), nullptr);
        // The task is lent to the step only while it reads, so that its messages land in this
        // import's log, and is taken back before the step is kept or deleted.
        step->setExportTask(exportTask());
        const int imported = step->importXml(doc, &element, import_list);
        step->clearExportTask();
        if (imported != Complete) {
            delete step;
            result = Incomplete;
            continue;
        }
        QString error;
        // With success the observer owns the step. When it refuses, the step still belongs to this
        // loop and is deleted.
        if (!versionHistoryObserver()->attachSubject(step, Core::Observer::SpecificObserverOwnership, &error)) {
            Core::Interfaces::ITask::logMessageToTask(error, exportTask(), Logging::Logger::Error);
            delete step;
        }
    }
    return result;
}

// The digest has the form of a design of its own, so a second design instance is created and its
// importXml() runs inside this import. A digest that cannot be read makes this design incomplete
// but never makes its import fail.
int Design::importPreviousVersion(QDomDocument* doc, QDomElement& digest, QList<QPointer<QObject>>& import_list)
{
    if (d->previousVersion) {
        // Deleted through its QObject, because the pointer held here is only the interface. The
        // field is cleared at once so that the early return below leaves no stale pointer.
        delete d->previousVersion->objectBase();
        d->previousVersion = nullptr;
    }
    Core::Interfaces::ITask::logMessageToTask(
        QStringLiteral("Starting import of previous version digest for design ") + designName() + QStringLiteral(":"),
        exportTask(), Logging::Logger::Info);
    Interfaces::IDesign* copy = createDesignTypeInstance();
    // The new design is held through the design interface, while reading needs the export
    // interface, hence the cast across. Null covers both no instance and one that cannot import;
    // the instance is deleted in the second case.
    auto* exportable = copy ? dynamic_cast<Core::Interfaces::IExportable*>(copy) : nullptr;
    if (!exportable) {
        if (copy)
            delete copy->objectBase();
        Core::Interfaces::ITask::logMessageToTask(tr("Previous version digest import failed."), exportTask(),
                                                  Logging::Logger::Warning);
        return Incomplete;
    }
    // Stored before the reading, so the copy stays with the design even when the digest turns out
    // incomplete; the next call deletes it.
    d->previousVersion = copy;
    // The copy is limited to these kinds of items, and it is marked as a previous version before
    // it reads anything, because the import asks for that mark (see importBuildConfigurations()).
    copy->setExportItemFlags(DesignItems(
        ItemFiles | ItemProperties | ItemDetails | ItemFolders | ItemBuildConfigurations));
    copy->setIsPreviousVersionDesign();
    // A provisional name for the time of the reading. The digest may set a name of its own while
    // it is read, so this design's name is put on the copy afterwards.
    copy->setDesignName(QStringLiteral("Previous Version Digest: ") + designName());
    exportable->setExportTask(exportTask());
    const int result = exportable->importXml(doc, &digest, import_list);
    exportable->clearExportTask();
    copy->setDesignName(designName());
    // Reading the digest has changed the copy, but that is no modification a user made.
    copy->setModificationState(false, NotifyListeners, false);
    // Failed is turned into Incomplete here, so the caller carries on with the remaining sections.
    if (isFailure(result)) {
        Core::Interfaces::ITask::logMessageToTask(tr("Previous version digest import failed."), exportTask(),
                                                  Logging::Logger::Warning);
        return Incomplete;
    }
    if (result == Incomplete) {
        Core::Interfaces::ITask::logMessageToTask(tr("Previous version digest is incomplete."), exportTask(),
                                                  Logging::Logger::Warning);
        return Incomplete;
    }
    Core::Interfaces::ITask::logMessageToTask(tr("Successfully restored previous version digest."), exportTask(),
                                              Logging::Logger::Info);
    return Complete;
}

// The object pool makes each configuration: the type text of the element is the factory tag and
// its name the object's name. Each element is handled on its own, so one that has to be skipped
// does not affect those after it.
int Design::importBuildConfigurations(QDomDocument* doc, const QDomElement& list,
                                      QList<QPointer<QObject>>& import_list)
{
    int result = Complete;
    const QString factory_name = QStringLiteral("Design Factory");
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // Remembers the configuration to activate. Activation waits until the loop is over and all
    // configurations are attached.
    BuildConfiguration* candidate = nullptr;
    for (QDomElement element : childElements(list, QStringLiteral("tervalon:buildConfiguration"))) {
        const QString tag = element.firstChildElement(QStringLiteral("tervalon:configurationType")).text();
        const QString name = element.firstChildElement(QStringLiteral("tervalon:name")).text();
        // Without a type there is nothing to ask the factory for.
        if (tag.isEmpty()) {
            Core::Interfaces::ITask::logMessageToTask(
                tr("Build configuration did not contain a valid tervalon:configurationType element. This "
                   "configuration will be skipped."),
                exportTask(), Logging::Logger::Error);
            continue;
        }
        // The pool itself may be missing too, so it is tested before it is used. Leaving a
        // configuration out changes the design, which is why the user is told through the details
        // and the flag.
        if (!pool || !pool->factoryReference(factory_name)) {
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Could not find the factory \"") + factory_name
                    + QStringLiteral("\" needed to produce one of your build configurations."),
                exportTask(), Logging::Logger::Warning);
            addModifiedOnLoadDetailsItem(
                tr("Build configuration \"%1\" was not loaded. Could not find plugin providing factory: \"%1\".")
                    .arg(factory_name));
            markChangedOnLoad();
            continue;
        }
        QObject* made = pool->createInstance(Core::InstanceFactoryInfo(factory_name, tag, name));
        // The factory is there but makes nothing for this tag. The tag goes into the log, since it
        // tells which kind of configuration is missing.
        if (!made) {
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Could not find the factory tag \"") + tag
                    + QStringLiteral("\" needed to produce one of your build configurations. This normally happens "
                                     "because a plugin providing this configuration was not loaded."),
                exportTask(), Logging::Logger::Warning);
            addModifiedOnLoadDetailsItem(
                tr("Build configuration \"%1\" was not loaded. Could not find plugin providing factory tag: \"%1\".")
                    .arg(tag));
            markChangedOnLoad();
            continue;
        }
        made->setObjectName(name);
        // A factory returns a plain QObject. An object of another type is deleted, as nobody else
        // has taken it.
        auto* configuration = qobject_cast<BuildConfiguration*>(made);
        if (!configuration) {
            delete made;
            continue;
        }
        // The target path and the tool version setting are made before importXml(), so that they
        // already hold while the configuration reads its element.
        configuration->setExportTargetPath(exportTargetPath());
        if (isPreviousVersionDesign())
            configuration->setCheckVendorToolVersionOnImport(false);
        const int imported = configuration->importXml(doc, &element, import_list);
        // Only a complete configuration is kept. This is stricter than the settings, where one bad
        // entry leaves the others in place.
        if (imported != Complete) {
            result = Incomplete;
            delete configuration;
            continue;
        }
        QString error;
        // The observer becomes the owner only when it accepts the configuration; otherwise it is
        // deleted here.
        if (!buildConfigurationObserver()->attachSubject(configuration, Core::Observer::SpecificObserverOwnership,
                                                         &error)) {
            Core::Interfaces::ITask::logMessageToTask(error, exportTask(), Logging::Logger::Error);
            delete configuration;
            continue;
        }
        // The presence of the attribute counts, not its value. If several configurations have it,
        // the last one that was attached becomes the active one.
        if (element.hasAttribute(QStringLiteral("isActive")))
            candidate = configuration;
    }
    if (candidate)
        setActiveBuildConfiguration(candidate);
    return result;
}

// Imports one structure element into a temporary structure and reconciles
// it with the environment; identifier is the provisional name, empty when the
// element carries its identity only inside.
static int importOneStructure(Design* design, QDomDocument* doc, QDomElement& element, const QString& identifier,
                              bool extension, bool minimum_notifications, QList<QPointer<QObject>>& import_list)
{
    using Core::Interfaces::ITask;
    // Lives on the stack and is gone when the function returns, so nothing may keep a pointer to
    // it beyond validateImportedStructure().
    DesignStructure structure(identifier);
    structure.setExportTask(design->exportTask());
    const int imported = structure.importXml(doc, &element, import_list);
    structure.clearExportTask();
    int result = Design::Complete;
    // Files with the older form give no identifier beforehand, so only now is it known whether the
    // extension has one. Without it there is nothing to reconcile, and the result stays complete
    // because the extension is ignored on purpose.
    if (extension && structure.structureIdentifier().isEmpty()) {
        ITask::logMessageToTask(Design::tr("Found extension in design file without a valid extension ID. It will be "
                                           "ignored."),
                                design->exportTask(), Logging::Logger::Warning);
        return result;
    }
    // A failed structure counts as incomplete, so that the design itself still loads. For an
    // extension it is logged as an error, for the design's main structure as a warning.
    if (Design::isFailure(imported)) {
        ITask::logMessageToTask(extension ? Design::tr("Failed to import design structure extension during design "
                                                       "structure import.")
                                          : Design::tr("File design structure import failed."),
                                design->exportTask(), extension ? Logging::Logger::Error : Logging::Logger::Warning);
        result = Design::Incomplete;
    } else if (imported == Design::Incomplete) {
        ITask::logMessageToTask(extension ? Design::tr("Extension design structure is incomplete.")
                                          : Design::tr("File design structure is incomplete."),
                                design->exportTask(), Logging::Logger::Warning);
        result = Design::Incomplete;
    } else {
        ITask::logMessageToTask(extension ? Design::tr("Successfully restored extension design structure.")
                                          : Design::tr("Successfully restored design structure."),
                                design->exportTask(), Logging::Logger::Info);
    }
    // Reached for every outcome except the extension without an identifier, which returned above.
    design->validateImportedStructure(&structure, minimum_notifications);
    return result;
}

// Reads the structure embedded for the design itself and then the extensions. It relies on
// importSettingsParameters() having set the structure ID.
int Design::importEmbeddedStructures(QDomDocument* doc, const QDomElement& extensions,
                                     QList<QPointer<QObject>>& import_list)
{
    int result = Complete;
    QDomElement structure = extensions.firstChildElement(QStringLiteral("tervalon:designStructure"));
    // The main structure is read under the ID from the settings. If the file named none, the
    // embedded structure is passed over, and settleMissingStructureId() chooses an ID later.
    if (!structure.isNull() && !d->designStructureId.isEmpty()) {
        if (importOneStructure(this, doc, structure, d->designStructureId, false, minimumStructureNotifications(),
                               import_list)
            != Complete)
            result = Incomplete;
    }
    const QDomElement list = extensions.firstChildElement(QStringLiteral("tervalon:designStructureExtensions"));
    if (list.isNull())
        return result;
    // Read once for the whole loop, since each call opens the settings file.
    const bool minimum = minimumStructureNotifications();
    for (QDomElement element = list.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        QString identifier;
        // An extension in the present form carries its identifier as an attribute, so a missing
        // one is noticed before anything is read. For the older form the identifier stays empty,
        // and importOneStructure() checks it after the reading.
        if (element.tagName() == QLatin1String("tervalon:extensionDatabase")) {
            identifier = element.attribute(QStringLiteral("Identifier"));
            if (identifier.isEmpty()) {
                Core::Interfaces::ITask::logMessageToTask(
                    tr("Found extension in design file without a valid extension ID. It will be ignored."),
                    exportTask(), Logging::Logger::Warning);
                continue;
            }
        } else if (element.tagName() != QLatin1String("tervalon:designStructure")) {
            // Files of earlier versions wrapped each extension in a structure
            // element and kept its identifier only inside; those are read too.
            continue;
        }
        if (importOneStructure(this, doc, element, identifier, true, minimum, import_list) != Complete)
            result = Incomplete;
    }
    return result;
}

// Gives the design a structure ID when its file had none. It has to run before the files are
// imported, because they are classified by the structure.
void Design::settleMissingStructureId()
{
    if (!d->designStructureId.isEmpty())
        return;
    // Remains the choice when no question may be asked, when no structure fits the design type,
    // and when the user cancels.
    QString identifier = QStringLiteral("Default");
    // With this option set, no dialog opens and "Default" is taken directly.
    if (!(exportParserOptions() & Interfaces::IDesignParser::UseDefaultsWithoutAsking)) {
        const QStringList ids = DesignStructureManager::instance()->designStructureIDsForDesign(designTypeName());
        if (!ids.isEmpty()) {
            bool ok = false;
            const QString choice = Core::Questions::getItem(
                nullptr, tr("Please Select Database"),
                tr("Your design was not saved by Tervalon Workspace.<br><br>Therefore you need to specify the design "
                   "structure you want to use<br>when viewing this design.<br><br>Available design structures:"),
                ids, 0, false, &ok);
            // Both tests are needed: ok is false after a cancel, and an empty choice must not
            // replace "Default", as the ID would then still be missing.
            if (ok && !choice.isEmpty())
                identifier = choice;
        }
    }
    // The change is recorded for the user even when "Default" was taken without a question,
    // because the design now has an ID that its file does not.
    d->designStructureId = identifier;
    const QString message =
        tr("File design structure changed during load to new design structure with ID \"%1\"").arg(identifier);
    addModifiedOnLoadDetailsItem(message);
    Core::Interfaces::ITask::logMessageToTask(message, exportTask(), Logging::Logger::Info);
    markChangedOnLoad();
}

// A new item for a file entry: a folder when the path names a folder, or,
// for a path that is not there, when the entry says it was one.
AbstractDesignLinkedItem* Design::newImportedItem(const QString& path, const QString& export_os,
                                                  const QString& file_type, const QString& user_file_type) const
{
    // Whether the path is relative is decided with the system it was written on in mind. Only a
    // relative path gets the target path as its base; an absolute one stands alone.
    const QString base =
        AbstractDesignLinkedItem::isRelativeCrossPlatformPath(path, export_os) ? exportTargetPath() : QString();
    // Asked whether it is a file first: that one look at the disk (or at the
    // listing of its folder) answers both questions for the files that are
    // there, the most of them.
    const QString actual = Core::CorvexaFileInfo(path, base).actualFilePath();
    Core::FileKindListing::Kind kind = Core::FileKindListing::Missing;
    // The listing exists only while importFileSets() runs. At other times the disk is asked
    // directly, with the same three answers.
    if (d->importListing) {
        kind = d->importListing->kindOf(actual);
    } else {
        const QFileInfo info(actual);
        kind = info.isFile() ? Core::FileKindListing::RegularFile
                             : (info.exists() ? Core::FileKindListing::Other : Core::FileKindListing::Missing);
    }
    if (kind == Core::FileKindListing::RegularFile)
        return new DesignFile(path, base);
    // Whatever is there without being a regular file is taken as a folder.
    bool is_folder = kind != Core::FileKindListing::Missing;
    // For a missing path both texts must agree: "Unknown" as the file type and "Directory" as the
    // user's type. A missing path with any other pair becomes a file, so the design keeps an item
    // for it.
    if (!is_folder)
        is_folder = file_type == QLatin1String("Unknown") && user_file_type == QLatin1String("Directory");
    if (is_folder)
        return new DesignFolder(path, base);
    return new DesignFile(path, base);
}

// The item of a file entry element, its extensions read by the item's own
// importer; null for an entry without a name.
AbstractDesignLinkedItem* Design::importFileElement(QDomDocument* doc, const QDomElement& entry, QString* path)
{
    // Checked before anything is created, so the null return leaves nothing to free and does not
    // touch path.
    const QDomElement name = entry.firstChildElement(QStringLiteral("spirit:name"));
    if (name.isNull())
        return nullptr;
    *path = name.text();
    // On a null element firstChildElement() gives another null element, so one test at the end of
    // the chain is enough.
    QDomElement extensions = entry.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"));
    // The item has no owner yet; it belongs to the caller until the design takes it.
    AbstractDesignLinkedItem* item =
        newImportedItem(*path, extensions.isNull() ? QString() : exportOsOf(extensions),
                        entry.firstChildElement(QStringLiteral("spirit:fileType")).text(),
                        entry.firstChildElement(QStringLiteral("spirit:userFileType")).text());
    // What the item's own importXml() reads, without processing events for
    // every entry: importFileSets() processes them every few milliseconds.
    if (!extensions.isNull()
        && isFailure(importItemParameters(
            item, SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, &extensions, item->exportTask()))))
        Core::Interfaces::ITask::logMessageToTask(
            QStringLiteral("Failed to import Tervalon extensions on design file \"") + *path + QStringLiteral("\""),
            exportTask(), Logging::Logger::Error);
    // Set after the entry's own parameters, so that a parameter of the same name cannot put
    // another path in its place. It is the text of the entry, not the resolved path.
    setCacheFileReference(item, *path);
    const QDomElement description = entry.firstChildElement(QStringLiteral("spirit:description"));
    if (!description.isNull())
        Core::ObjectManager::setSharedProperty(
            item, Core::SharedProperty(QStringLiteral("Description"), description.text(), true));
    return item;
}

// The item of an entry the design file reader read itself, taken as
// importFileElement() takes the same entry as an element.
AbstractDesignLinkedItem* Design::importFileEntry(const DesignFileEntry& entry)
{
    // The two ways of reading an entry must give the same item, so a change to the steps here
    // belongs in importFileElement() as well.
    AbstractDesignLinkedItem* item = newImportedItem(entry.path, entry.exportOs(), entry.fileType, entry.userFileType);
    if (entry.hasExtensions) {
        QList<Core::SharedProperty> properties;
        properties.reserve(entry.parameters.size());
        for (const DesignFileEntry::Parameter& parameter : entry.parameters) {
            // A parameter without a name or a value is dropped with a warning, and the others are
            // still used. If both are missing, the message speaks of the name.
            if (!parameter.hasName || !parameter.hasValue) {
                Core::Interfaces::ITask::logMessageToTask(
                    parameter.hasName
                        ? DesignConstructor::tr("Found parameter element without a value. Import will be incomplete.")
                        : DesignConstructor::tr("Found parameter element without a name. Import will be incomplete."),
                    item->exportTask(), Logging::Logger::Warning);
                continue;
            }
            properties.append(SharedPropertyXml::sharedPropertyFromParameter(
                parameter.name, parameter.value, parameter.type, parameter.notRemovable, parameter.readOnly,
                item->exportTask()));
        }
        // A failure is only logged: the item is returned all the same, with whatever parameters it
        // took.
        if (isFailure(importItemParameters(item, properties)))
            Core::Interfaces::ITask::logMessageToTask(QStringLiteral("Failed to import Tervalon extensions on design "
                                                                     "file \"")
                                                          + entry.path + QStringLiteral("\""),
                                                      exportTask(), Logging::Logger::Error);
    }
    // The path as it stands in the entry, set after the parameters for the same reason as in
    // importFileElement().
    setCacheFileReference(item, entry.path);
    if (entry.hasDescription)
        Core::ObjectManager::setSharedProperty(
            item, Core::SharedProperty(QStringLiteral("Description"), entry.description, true));
    return item;
}

// Works in four steps: make an item for every entry, give the files to the design, give it the
// folders one by one, and note the paths that ended up without an item. The entries come from the
// reader's list if there is one, otherwise from the file sets of the element.
void Design::importFileSets(QDomDocument* doc, const QDomElement& component, const QList<DesignFileEntry>* entries)
{
    // Every entry's path is looked at twice (which item it makes, how its
    // file is classified): one listing of each folder answers both.
    Core::FileKindListing listing;
    // The design points to a local object from here on. The guard below resets the pointer on each
    // way out, early returns included; otherwise newImportedItem() could later use a listing that
    // no longer exists.
    d->importListing = &listing;
    d->readingDesignFile = true;
    const auto reading_done = qScopeGuard([this] {
        d->importListing = nullptr;
        d->readingDesignFile = false;
    });
    // Guarded pointers, because files may be deleted while the design takes them, and the clean-up
    // further down must notice that.
    QList<QPointer<DesignFile>> files;
    // Held here until the design takes them: however the reading ends, what
    // it did not take goes with them.
    std::vector<std::unique_ptr<DesignFolder>> folders;
    QStringList stored_paths;
    // Every path is recorded, for folders as well as files, so that the last step can tell which
    // entries found no place in the design.
    const auto take = [&](AbstractDesignLinkedItem* item, const QString& path) {
        stored_paths.append(path);
        if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
            folders.emplace_back(static_cast<DesignFolder*>(item));
        else
            files.append(static_cast<DesignFile*>(item));
    };
    if (entries) {
        files.reserve(entries->size());
        stored_paths.reserve(entries->size());
        for (const DesignFileEntry& entry : *entries) {
            // Other work may run during this call, and the request to stop may arrive in it, so
            // the request is checked directly afterwards.
            Core::LongOperation::keepAlive();
            if (DesignReadingStop::isRequested())
                break;
            QString path;
            AbstractDesignLinkedItem* item = nullptr;
            // An entry that comes with its element is read from it like any entry of the document.
            // Otherwise the fields the reader collected are used.
            if (!entry.element.isNull()) {
                item = importFileElement(doc, entry.element, &path);
            } else {
                path = entry.path;
                item = importFileEntry(entry);
            }
            if (item)
                take(item, path);
        }
    } else {
        // Reached when importXml() was given only the document, without a reader.
        const QDomElement file_sets = component.firstChildElement(QStringLiteral("spirit:fileSets"));
        for (const QDomElement& file_set : childElements(file_sets, QStringLiteral("spirit:fileSet"))) {
            for (const QDomElement& entry : childElements(file_set, QStringLiteral("spirit:file"))) {
                Core::LongOperation::keepAlive();
                // The break ends the loop over one file set only. The next set begins, and its
                // first entry meets the same check.
                if (DesignReadingStop::isRequested())
                    break;
                QString path;
                if (AbstractDesignLinkedItem* item = importFileElement(doc, entry, &path))
                    take(item, path);
            }
        }
    }

    // Given up: what was made is not the design's, and nothing more is said of it.
    if (DesignReadingStop::isRequested()) {
        // The files are plain objects without an owner at this point and have to be deleted one by
        // one. The folders go with their unique pointers.
        for (const QPointer<DesignFile>& file : std::as_const(files))
            delete file.data();
        return;
    }
    // Success is judged by this text staying empty, not by a return value.
    QString error;
    // Without files there is nothing to refuse, also when the structure is not there.
    if (!files.isEmpty())
        addDesignFiles(files, &error, false, false, false, false);
    // The adding of many files can be interrupted too. Nothing is reported then, since
    // importComponent() logs that the import was given up.
    if (DesignReadingStop::isRequested())
        return;
    if (!error.isEmpty()) {
        Core::Interfaces::ITask::logMessageToTask(error, exportTask(), Logging::Logger::Error);
        addModifiedOnLoadDetailsItem(tr("An error was detected while importing the files in your design. View the "
                                        "import task log for details."));
        // The design now differs from its file, so the change is recorded in addition to the log
        // entry.
        markChangedOnLoad();
        Core::Interfaces::ITask::logMessageToTask(
            tr("An error was detected while importing the files in your design, the design will be modified after "
               "load completed. Error: %1")
                .arg(error),
            exportTask(), Logging::Logger::Info);
    } else {
        Core::Interfaces::ITask::logMessageToTask(tr("Successfully imported files in all file sets."), exportTask(),
                                                  Logging::Logger::Info);
    }
    // Files the design did not take are not owned by anybody else.
    for (const QPointer<DesignFile>& file : std::as_const(files))
        if (file && !file->parent() && Core::Observer::parentCount(file) == 0)
            delete file;

    bool folder_refused = false;
    for (std::unique_ptr<DesignFolder>& held : folders) {
        QString folder_error;
        // Read while the folder surely exists: the addition may delete it, and the message below
        // still needs its path.
        const QString folder_path = held->actualFilePath();
        // The addition deletes a folder that its folders observer refuses,
        // not one it turns down before.
        const QPointer<DesignFolder> folder = held.release();
        // Validation and the overlap check are off, so duplicates, names and nesting are not
        // judged again for folders of a saved design; the ignore list still applies. The empty
        // category lets the folder keep its own, and false as the activity counts only for a
        // folder that carries none.
        if (addDesignFolder(folder.data(), &folder_error, false, QString(), false, false, false))
            continue;
        // Null if the observer's refusal has already deleted the folder, which makes this a delete
        // without effect.
        delete folder.data();
        folder_refused = true;
        Core::Interfaces::ITask::logMessageToTask(folder_error, exportTask(), Logging::Logger::Error);
        markChangedOnLoad();
        Core::Interfaces::ITask::logMessageToTask(
            tr("An error was detected while importing folder \"%1\" in your design, the design will be modified "
               "after load completed. Error: %2")
                .arg(folder_path, folder_error),
            exportTask(), Logging::Logger::Info);
    }
    // Each refused folder has its own log entries above. The user's details get one line for all
    // of them.
    if (folder_refused) {
        const QString message = tr("An error was detected while importing the folders in your design. View the "
                                   "import task log for details.");
        addModifiedOnLoadDetailsItem(message);
        Core::Interfaces::ITask::logMessageToTask(message, exportTask(), Logging::Logger::Info);
    } else {
        Core::Interfaces::ITask::logMessageToTask(tr("Successfully imported folders in all file sets."), exportTask(),
                                                  Logging::Logger::Info);
    }
    // Comes last, when both observers hold everything the design accepted.
    noteUnreadFileReferences(stored_paths);
}

// The configurations were read before the design was complete and kept their messages and change
// marks to themselves. Here these move to the design, and each is cleared at its source so that a
// second call does not take it over again.
void Design::takeOverBuildConfigurationChanges()
{
    for (BuildConfiguration* configuration : buildConfigurations()) {
        configuration->setDesign(this);
        for (const Marrowkit::InfoBarEntry& entry : configuration->infoBarEntries())
            d->infoBar.addInfo(entry);
        // The entries now belong to the design's own info bar.
        configuration->clearInfoBarEntries();
        // A configuration without the mark is finished here; its info bar entries were taken over
        // nevertheless.
        if (!Core::ObjectManager::getSharedProperty(
                configuration, QLatin1String(Constants::DESIGN_CHANGED_ON_LOAD))
                 .value()
                 .toBool())
            continue;
        markChangedOnLoad();
        // An invalid value removes the mark, which now stands on the design.
        configuration->setProperty(Constants::DESIGN_CHANGED_ON_LOAD, QVariant());
        const Core::SharedProperty details =
            Core::ObjectManager::getSharedProperty(configuration, QLatin1String(kChangedOnLoadDetails));
        if (details.isValid()) {
            // The configuration keeps its details as one text joined with "::", so "a::b" becomes
            // two items. Empty parts are dropped.
            for (const QString& part : details.value().toString().split(QStringLiteral("::"), Qt::SkipEmptyParts))
                addModifiedOnLoadDetailsItem(part);
            configuration->setProperty(kChangedOnLoadDetails, QVariant());
        }
        const QString message =
            tr("Build configuration \"%1\" changed during import. View the import task log for details.")
                .arg(configuration->configurationName());
        // Added after the single details, so the general line naming the configuration closes its
        // group.
        addModifiedOnLoadDetailsItem(message);
        Core::Interfaces::ITask::logMessageToTask(message, exportTask(), Logging::Logger::Info);
    }
}

// With no list of entries passed on, importFileSets() looks for the files in the element itself.
Core::Interfaces::IExportable::ExportResultFlags Design::importXml(QDomDocument* doc, QDomElement* object_node,
                                                                    QList<QPointer<QObject>>& import_list)
{
    if (!doc || !object_node)
        return Incomplete;
    return importComponent(doc, *object_node, nullptr, import_list);
}

// The reader has already collected the file entries, so they are passed beside the document and
// the file sets of the element are not walked.
Core::Interfaces::IExportable::ExportResultFlags Design::importXml(DesignFileReader* reader,
                                                                    QList<QPointer<QObject>>& import_list)
{
    if (!reader)
        return Incomplete;
    // A named variable is needed, as importComponent() takes the element by a reference that is
    // not const.
    QDomElement root = reader->document().documentElement();
    return importComponent(&reader->document(), root, &reader->entries(), import_list);
}

// Both importXml() variants end here. The order matters: the name comes first for the log, the
// settings before the structures, the structure ID before the files, and the build configurations
// are asked for their changes at the end. Sections that cannot be read lower the result to
// Incomplete; only a requested stop gives Failed.
Core::Interfaces::IExportable::ExportResultFlags Design::importComponent(QDomDocument* doc, QDomElement& component,
                                                                          const QList<DesignFileEntry>* entries,
                                                                          QList<QPointer<QObject>>& import_list)
{
    using Core::Interfaces::ITask;
    // Has to be ended on both ways out below: with false when the import is given up, with true
    // when it is finished.
    startProcessingCycle();
    // Without a QGuiApplication, as in a run from the command line, there is no cursor to set. Qt
    // keeps override cursors on a stack, so each exit has to restore exactly one.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer timer;
    timer.start();
    for (const QString& line : {QString(), QStringLiteral("-------------------------"),
                                QStringLiteral("Starting design import..."), QStringLiteral("-------------------------")})
        ITask::logMessageToTask(line, exportTask(), Logging::Logger::Info);

    int result = Complete;
    // What an earlier import noted must go first. Reasons and paths that are already recorded are
    // skipped, so they would otherwise be missing from this import's log.
    setProperty(Interfaces::DesignUnreadContentProperty, QVariant());
    d->unreadFileReferences.clear();
    importIdentity(component);
    importDesignProperties(doc, component);

    QDomElement extensions = component.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"));
    if (!extensions.isNull()) {
        // First of the extensions, because the structure ID read here is needed below.
        if (importSettingsParameters(doc, extensions) != Complete)
            result = Incomplete;
        if (importVersionHistory(doc, extensions.firstChildElement(QStringLiteral("tervalon:versionHistory")),
                                 import_list)
            != Complete)
            result = Incomplete;
        // Most parts of the import take a missing section as normal: without a digest the result
        // stays as it is.
        QDomElement digest = extensions.firstChildElement(QStringLiteral("tervalon:previousVersionDigest"));
        if (!digest.isNull() && importPreviousVersion(doc, digest, import_list) != Complete)
            result = Incomplete;
        const QDomElement configurations = extensions.firstChildElement(QStringLiteral("tervalon:buildConfigurations"));
        if (!configurations.isNull() && importBuildConfigurations(doc, configurations, import_list) != Complete)
            result = Incomplete;
        if (importEmbeddedStructures(doc, extensions, import_list) != Complete)
            result = Incomplete;
    }
    // Also runs when the file has no extensions at all, which is the usual case for asking the
    // user about a structure.
    settleMissingStructureId();
    // The ID may be set while no such structure is installed. The import goes on, and the affected
    // files are listed later by noteUnreadFileReferences().
    if (!designStructure())
        noteUnreadContent(tr("The design structure \"%1\" is not installed: the design's files cannot be "
                             "classified and stay in the design file as they are.")
                              .arg(d->designStructureId));
    if (extensions.isNull())
        noteUnreadContent(tr("The design file holds no settings of this program."));
    // Needs the structure settled above, since each file is classified when the design takes it.
    importFileSets(doc, component, entries);
    // The stop can have come at any point of the file import, which itself returns nothing, so it
    // is asked for once more. Configurations are not taken over, and designInformationChanged() is
    // not sent for a design read in part.
    if (DesignReadingStop::isRequested()) {
        endProcessingCycle(false);
        ITask::logMessageToTask(QStringLiteral("Design (") + designName()
                                    + QStringLiteral(") import given up: the program is ending."),
                                exportTask(), Logging::Logger::Warning);
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
        return Failed;
    }
    // Done after the import of all file sets, for the files the design really took.
    for (DesignFile* file : designFiles(QString(), false, true))
        file->setDesign(this);
    takeOverBuildConfigurationChanges();
    endProcessingCycle(true);
    // Sent after the processing cycle has ended, so listeners find the finished design.
    emit designInformationChanged();

    // The milliseconds are added to midnight to get a readable time: 83456 ms becomes
    // "00:01:23.456". QTime wraps after 24 hours.
    const QString elapsed = QTime(0, 0).addMSecs(int(timer.elapsed())).toString(QStringLiteral("hh:mm:ss.zzz"));
    ITask::logMessageToTask(QStringLiteral("-------------------------"), exportTask(), Logging::Logger::Info);
    // An incomplete import ends with a warning instead of an information line, so it stands out in
    // the log.
    ITask::logMessageToTask(QStringLiteral("Design (") + designName()
                                + (result == Complete ? QStringLiteral(") imported (complete) in ")
                                                      : QStringLiteral(") imported (incomplete) in "))
                                + elapsed + QStringLiteral("."),
                            exportTask(), result == Complete ? Logging::Logger::Info : Logging::Logger::Warning);
    ITask::logMessageToTask(QStringLiteral("-------------------------"), exportTask(), Logging::Logger::Info);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    return result;
}

} // namespace TervalonCore
