// The structure file: the structure's XML content, saving with version steps,
// loading, and the upgrade of files written in older formats.
#include "designstructure.h"

#include <corvexacore/texthelpers.h>
#include <propertyxml/sharedpropertyxml.h>
#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "fileassociation.h"
#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include "structurelog.h"
#include "tervaloncore.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/multicontextproperty.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/xmltext.h>
#include <mimetypes/mimedatabase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace TervalonCore {

using namespace Core::Interfaces;

namespace {

// Turns a design structure into XML and back, and keeps its file on disk in step with it. Saving
// optionally compares the structure with the file's present content to decide on a new version
// number, then exports, serializes and replaces the file, taking the new number back if a step
// fails. Loading parses the file first, empties the structure, imports configuration, items and
// shared properties in that order, and finally upgrades older formats, which may itself save the
// file again. Export and import must agree on tag names, the list separator and the use of CDATA,
// since what one side writes the other looks up by name. Import tolerates damaged entries by
// dropping or logging them and reporting the result as incomplete.
const int CurrentFormatVersion = 2;
const char SpiritNamespace[] = "http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5";
const char XsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
const char TervalonNamespace[] = "http://www.tervalon.com/XMLSchema/TervalonWorkspace/1.0";

QString applicationName()
{
    // The name appears in the upgrade messages and in the comment at the head of saved files, so
    // an unset application name gets a fixed text.
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tervalon Workspace") : name;
}

using Core::isTrueText;

// The data of the last CDATA section among the element's children; text
// outside CDATA sections does not count. Null when there is none.
QString lastCData(const QDomElement& element, bool* found = nullptr)
{
    // Later sections overwrite earlier ones: with the sections "a" and "b" the result is "b". The
    // found flag lets a caller tell an empty section, which is a value, from no section, which
    // leaves the old value alone.
    QString data;
    bool any = false;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isCDATASection()) {
            data = n.toCDATASection().data();
            any = true;
        }
    }
    if (found)
        *found = any;
    return data;
}

// The backup of a structure file lies beside it, its name marked.
QString backupPath(const QString& file_path, const QString& marker)
{
    return Core::FileUtils::appendToFileName(file_path, marker) + QStringLiteral(".backup");
}

} // namespace

// --- export ----------------------------------------------------------------

IExportable::ExportResultFlags DesignStructure::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return IExportable::Failed;
    auto textElement = [doc](const QString& name, const QString& text) {
        QDomElement e = doc->createElement(name);
        e.appendChild(doc->createTextNode(text));
        return e;
    };
    object_node->appendChild(textElement(QStringLiteral("spirit:name"), d->structureName));
    object_node->appendChild(textElement(QStringLiteral("spirit:version"), QString::number(d->versionNumber)));
    // Written as CDATA because importXml() reads the description through lastCData(), which would
    // not see a plain text node.
    QDomElement description = doc->createElement(QStringLiteral("spirit:description"));
    description.appendChild(doc->createCDATASection(d->description));
    object_node->appendChild(description);

    QDomElement configuration = doc->createElement(QStringLiteral("tervalon:designStructureConfiguration"));
    object_node->appendChild(configuration);
    QList<Core::SharedProperty> settings;
    auto add = [&settings](const char* key, const QVariant& value) {
        settings.append(Core::SharedProperty(QLatin1String(key), value));
    };
    add("id", d->identifier);
    add("lastModifiedOnHost", d->hostName);
    add("originId", d->origin);
    add("locked", d->locked);
    // Two kinds are known here, and importConfiguration() reads any text other than "Extension" as
    // Extendible.
    add("extensibility", d->extensibility == Extension ? QStringLiteral("Extension") : QStringLiteral("Extendible"));
    // Just the settings that belong to the structure's kind are written. A file of an extension
    // has no linked design types, for example, and one of an extendible structure names no base.
    if (d->extensibility == Extendible) {
        // The types become one text, "A" and "B" giving "A::B", which the import splits at the
        // same separator. A type name containing "::" would come back as two.
        add("linkedDesignTypes", d->linkedDesignTypes.join(QStringLiteral("::")));
        add("allowDuplicatedFiles", d->allowDuplicatedFiles);
        add("supportsTopLevelSourceType", d->supportsTopLevelSourceFile);
        add("unassignedAssociationsNode", d->unassignedNode);
        add("designFolderWorkingFolderPath", designFolderWorkingFolderPath());
        add("defaultDesignRepositoryPath", d->defaultDesignRepository);
    } else {
        add("extending", d->extensionOf);
        add("extensionEnabled", d->extensionEnabled);
    }
    add("publisherName", d->publisherName);
    add("publisherCompany", d->publisherCompany);
    add("publisherCopyright", d->publisherCopyright);
    add("publisherLicense", d->publisherLicense);
    add("publisherWebsite", d->publisherWebsite);
    add("publisherContact", d->publisherContact);
    add("publisherMoreInformation", d->publisherMoreInfo);
    // The current format number is written whatever format the structure was read from, so saving
    // an upgraded structure is what stops the upgrade from running again at the next load.
    add("exportFormatVersion", CurrentFormatVersion);
    SharedPropertyXml::exportSharedPropertiesAsElementList(settings, doc, &configuration, exportTask());
    // The ignore list is kept out of the settings list because it is read back from a CDATA
    // section, unlike the settings, whose plain text is taken.
    QDomElement ignore = doc->createElement(QStringLiteral("tervalon:ignoreList"));
    ignore.appendChild(doc->createCDATASection(d->ignoreList));
    configuration.appendChild(ignore);

    const QList<Core::SharedProperty> properties = SharedPropertyXml::getSharedPropertiesOnObject(this, false);
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(properties, doc, object_node, true, exportTask());

    ExportResultFlags result = IExportable::Complete;
    // Writes one container with an element per item, and writes the container even when there are
    // no items. It returns false at the first item that fails, which ends the whole export; an
    // incomplete item only lowers the result and the loop goes on.
    auto exportList = [&](const char* container_name, const char* item_name, const auto& items) {
        QDomElement container = doc->createElement(QLatin1String(container_name));
        object_node->appendChild(container);
        for (auto* item : items) {
            QDomElement element = doc->createElement(QLatin1String(item_name));
            container.appendChild(element);
            const ExportResultFlags item_result = item->exportXml(doc, &element);
            if (IExportable::isFailure(item_result))
                return false;
            if (item_result & IExportable::Incomplete)
                result = IExportable::Incomplete;
        }
        return true;
    };
    // The order of the containers is fixed by the short-circuit chain: once one list fails, the
    // later ones are not written and the caller gets Failed.
    if (!exportList("tervalon:fileAssociations", "tervalon:fileAssociation", fileAssociations(false))
        || !exportList("tervalon:designTargets", "tervalon:designTarget",
                       designTargets(false, DesignTarget::TargetTypesAll))
        || !exportList("tervalon:itemGroupings", "tervalon:itemGrouping", itemGroupings(false)))
        return IExportable::Failed;

    QDomElement nodes_element = doc->createElement(QStringLiteral("tervalon:designNodes"));
    object_node->appendChild(nodes_element);
    exportDesignNodes(doc, &nodes_element);
    return result;
}

void DesignStructure::exportDesignNodes(QDomDocument* doc, QDomElement* nodes_element) const
{
    // A QDomElement is a handle to a shared node, so appending to the one kept in this map changes
    // the element already placed in the document.
    QMap<const DesignNode*, QDomElement> written;
    for (DesignNode* node : designNodes(false)) {
        QDomElement element = doc->createElement(QStringLiteral("tervalon:designNode"));
        node->exportXml(doc, &element);
        written.insert(node, element);
        const DesignNode* parent_node = node->parentDesignNode(false);
        // Nesting in the XML follows the node tree. This relies on designNodes() giving a parent
        // before its children: a node whose parent has not been written yet is put at the top
        // level.
        if (parent_node && written.contains(parent_node))
            written[parent_node].appendChild(element);
        else
            nodes_element->appendChild(element);
    }
}

// --- import ----------------------------------------------------------------

void DesignStructure::importConfiguration(const QDomElement& configuration, int* format_version)
{
    for (QDomElement e = configuration.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Elements are recognised by tag and may come in any order. Foreign prefixes are skipped,
        // and a key that matches no branch is ignored, so an unknown setting does not stop the
        // import.
        const QString tag = e.tagName();
        if (!tag.startsWith(QLatin1String("tervalon:")))
            continue;
        // Nine is the length of "tervalon:", so "tervalon:locked" gives the key "locked".
        const QString key = tag.mid(9);
        const QString text = e.text();
        if (key == QLatin1String("id")) {
            // The identifier doubles as the object name, replacing the provisional name that
            // loadFromFile() took from the file name.
            d->identifier = text;
            setObjectName(text);
        } else if (key == QLatin1String("lastModifiedOnHost")) {
            d->hostName = text;
        } else if (key == QLatin1String("originId")) {
            d->origin = text;
        } else if (key == QLatin1String("unassignedAssociationsNode")) {
            d->unassignedNode = text;
        } else if (key == QLatin1String("defaultDesignRepositoryPath")) {
            d->defaultDesignRepository = text;
        } else if (key == QLatin1String("extending")) {
            d->extensionOf = text;
        } else if (key == QLatin1String("designFolderWorkingFolderPath")) {
            d->designFolderWorkingFolderPath = text;
        } else if (key == QLatin1String("locked")) {
            d->locked = isTrueText(text);
        } else if (key == QLatin1String("allowDuplicatedFiles")) {
            d->allowDuplicatedFiles = isTrueText(text);
        } else if (key == QLatin1String("supportsTopLevelSourceType")) {
            d->supportsTopLevelSourceFile = isTrueText(text);
        } else if (key == QLatin1String("extensionEnabled")) {
            d->extensionEnabled = isTrueText(text);
        } else if (key == QLatin1String("extensibility")) {
            d->extensibility = text == QLatin1String("Extension") ? Extension : Extendible;
        } else if (key == QLatin1String("linkedDesignTypes")) {
            d->linkedDesignTypes = text.split(QStringLiteral("::"));
        } else if (key == QLatin1String("exportFormatVersion")) {
            *format_version = text.toInt();
        } else if (key == QLatin1String("ignoreList")) {
            // Without a CDATA section the present ignore list is kept; an empty section clears it.
            bool found = false;
            const QString list = lastCData(e, &found);
            // Patterns separated by white space, kept as the list's setter
            // keeps them: a list written over lines reads as the same list.
            if (found)
                d->ignoreList = list.simplified();
        } else if (key == QLatin1String("publisherName")) {
            d->publisherName = text;
        } else if (key == QLatin1String("publisherCompany")) {
            d->publisherCompany = text;
        } else if (key == QLatin1String("publisherCopyright")) {
            d->publisherCopyright = text;
        } else if (key == QLatin1String("publisherLicense")) {
            d->publisherLicense = text;
        } else if (key == QLatin1String("publisherWebsite")) {
            d->publisherWebsite = text;
        } else if (key == QLatin1String("publisherContact")) {
            d->publisherContact = text;
        } else if (key == QLatin1String("publisherMoreInformation")) {
            d->publisherMoreInfo = text;
        }
    }
}

static void setCategoryInTree(CoreGui::AbstractTreeItem* item, CoreGui::TreeNode* tree, const QString& category)
{
    item->setCategory(Core::CorvexaCategory(category), tree);
}

IExportable::ExportResultFlags DesignStructure::importItems(QDomDocument* doc, QDomElement* root)
{
    // Each entry stands alone: one that cannot be read is deleted and the rest are still imported,
    // with the result lowered to Incomplete.
    ExportResultFlags result = IExportable::Complete;
    QList<QPointer<QObject>> unused;
    // A missing container gives a null element, whose child lookups are null too, so the list is
    // then simply empty. The elements are collected before any of them is imported.
    auto items = [root](const char* container, const char* item) {
        QList<QDomElement> list;
        const QDomElement c = root->firstChildElement(QLatin1String(container));
        for (QDomElement e = c.firstChildElement(QLatin1String(item)); !e.isNull();
             e = e.nextSiblingElement(QLatin1String(item)))
            list.append(e);
        return list;
    };
    // Gives the item to the tree or deletes it. After a false return the pointer is dangling, so
    // callers must leave the item alone.
    auto attachOrDrop = [this](CoreGui::TreeNode* tree, QObject* item) {
        QString error;
        if (attach(tree, item, &error))
            return true;
        StructureLog::taskError(exportTask(), error);
        delete item;
        return false;
    };

    for (QDomElement e : items("tervalon:fileAssociations", "tervalon:fileAssociation")) {
        auto* association = new FileAssociation;
        association->setExportTask(exportTask());
        // Associations must read completely. A partly read one is dropped here, unlike a design
        // node, which is kept in that case.
        if (association->importXml(doc, &e, unused) != IExportable::Complete) {
            result = IExportable::Incomplete;
            delete association;
            continue;
        }
        association->clearExportTask();
        if (!attachOrDrop(d->fileAssociations, association))
            continue;
        association->setParentDesignStructure(this);
        const QDomElement category = e.firstChildElement(QStringLiteral("tervalon:category"));
        // The category is set together with the tree that holds the item, so this comes after the
        // attach has succeeded.
        if (!category.isNull())
            setCategoryInTree(association, d->fileAssociations, category.text());
    }
    for (QDomElement e : items("tervalon:designTargets", "tervalon:designTarget")) {
        auto* target = new DesignTarget;
        target->setExportTask(exportTask());
        if (target->importXml(doc, &e, unused) != IExportable::Complete) {
            result = IExportable::Incomplete;
            delete target;
            continue;
        }
        target->clearExportTask();
        target->setParentDesignStructure(this);
        if (!attachOrDrop(d->designTargets, target))
            continue;
        // Targets keep their category as associations do.
        const QDomElement category = e.firstChildElement(QStringLiteral("tervalon:category"));
        // An empty category element is treated like a missing one, and the target stays where it
        // was attached.
        if (!category.isNull() && !category.text().isEmpty())
            setCategoryInTree(target, d->designTargets, category.text());
    }
    for (QDomElement e : items("tervalon:itemGroupings", "tervalon:itemGrouping")) {
        auto* grouping = new ItemGrouping;
        if (grouping->importXml(doc, &e, unused) != IExportable::Complete) {
            result = IExportable::Incomplete;
            delete grouping;
            continue;
        }
        grouping->setParentDesignStructure(this);
        // The return value can be ignored, as nothing uses the grouping after this call.
        attachOrDrop(d->itemGroupings, grouping);
    }
    // If the file has no such container this element is null, the loop in importDesignNodes()
    // finds nothing and the result is Complete.
    QDomElement nodes_element = root->firstChildElement(QStringLiteral("tervalon:designNodes"));
    if (importDesignNodes(doc, &nodes_element) != IExportable::Complete)
        result = IExportable::Incomplete;
    return result;
}

IExportable::ExportResultFlags DesignStructure::importDesignNodes(QDomDocument* doc, QDomElement* nodes_element)
{
    ExportResultFlags result = IExportable::Complete;
    QList<QPointer<QObject>> unused;
    // Only the top-level nodes are walked here. Nodes nested in the XML are created by their
    // parent's importXml(), matching the nesting that exportDesignNodes() writes.
    for (QDomElement e = nodes_element->firstChildElement(QStringLiteral("tervalon:designNode")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("tervalon:designNode"))) {
        auto* node = new DesignNode;
        // The structure and the task are set before the import, so that the node has both while it
        // reads its XML. The task is cleared right after, whatever the outcome.
        node->setParentDesignStructure(this);
        node->setExportTask(exportTask());
        const ExportResultFlags node_result = node->importXml(doc, &e, unused);
        node->clearExportTask();
        // A node that read only partly (a property that could not be set)
        // keeps what it read and its children; one that failed is dropped.
        if (node_result != IExportable::Complete)
            result = IExportable::Incomplete;
        if (IExportable::isFailure(node_result)) {
            delete node;
            continue;
        }
        QString error;
        if (!attach(d->designNodes, node, &error)) {
            StructureLog::taskError(exportTask(), error);
            delete node;
            continue;
        }
        // Connected once the node is in the tree. Its children came in with it and never pass
        // through this loop on their own, so they are connected here as well.
        connectNode(node);
        for (DesignNode* child : node->childDesignNodes())
            connectNode(child);
    }
    return result;
}

IExportable::ExportResultFlags DesignStructure::importXml(QDomDocument* doc, QDomElement* object_node,
                                                          QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(import_list)
    if (!doc || !object_node || object_node->isNull())
        return IExportable::Failed;
    // Each of these elements replaces a value only when it is present. A file without spirit:name
    // keeps the name set before the call, such as the one derived from the file name.
    QDomElement e = object_node->firstChildElement(QStringLiteral("spirit:name"));
    if (!e.isNull())
        d->structureName = e.text();
    e = object_node->firstChildElement(QStringLiteral("spirit:version"));
    if (!e.isNull())
        d->versionNumber = e.text().toInt();
    e = object_node->firstChildElement(QStringLiteral("spirit:description"));
    if (!e.isNull()) {
        bool found = false;
        const QString text = lastCData(e, &found);
        if (found)
            d->description = text;
    }
    // Minus one means that no format number was found, in which case upgradeFormat() does nothing.
    int format_version = -1;
    e = object_node->firstChildElement(QStringLiteral("tervalon:designStructureConfiguration"));
    if (!e.isNull())
        importConfiguration(e, &format_version);

    // The configuration is read before the items, so the identifier and kind are already in place
    // while associations, targets, groupings and nodes are built.
    ExportResultFlags result = importItems(doc, object_node);
    // The structure's own shared properties travel as IP-XACT parameters.
    const QList<Core::SharedProperty> properties =
        SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, object_node, exportTask());
    // A property that cannot be set is logged and lowers the result, but the remaining ones are
    // still tried.
    for (const Core::SharedProperty& property : properties) {
        QString error;
        if (!Core::ObjectManager::setSharedProperty(this, property, &error)) {
            StructureLog::taskWarning(exportTask(), error);
            result = IExportable::Incomplete;
        }
    }
    // This has to come last: the conversion works on the imported associations, and the rewrite
    // saves the whole structure. Run earlier, it would write a file without the parts not yet
    // read.
    upgradeFormat(format_version);
    return result;
}

IExportable::ExportResultFlags DesignStructure::exportExtensionStructures(
    const QList<DesignStructure*>& extensions, QDomDocument* doc, QDomElement* parent)
{
    // With no extensions the parent gets no container element at all.
    if (extensions.isEmpty())
        return IExportable::Complete;
    QDomElement container = doc->createElement(QStringLiteral("tervalon:designStructureExtensions"));
    parent->appendChild(container);
    ExportResultFlags result = IExportable::Complete;
    for (DesignStructure* extension : extensions) {
        QDomElement element = doc->createElement(QStringLiteral("tervalon:extensionDatabase"));
        // The identifier also stands inside the configuration; as an attribute it can be read
        // before the structure is imported.
        element.setAttribute(QStringLiteral("Identifier"), extension->structureIdentifier());
        container.appendChild(element);
        const ExportResultFlags one = extension->exportXml(doc, &element);
        // One failed extension fails the whole export, while an incomplete one only lowers the
        // result. Elements already appended stay in the parent, so after a failure the document
        // should not be used.
        if (IExportable::isFailure(one))
            return IExportable::Failed;
        if (one & IExportable::Incomplete)
            result = IExportable::Incomplete;
    }
    return result;
}

QList<DesignStructure*> DesignStructure::importExtensionStructures(QDomDocument* doc,
                                                                   const QDomElement& extensions_element,
                                                                   ITask* task, ExportResultFlags* result)
{
    QList<DesignStructure*> structures;
    ExportResultFlags overall = IExportable::Complete;
    for (QDomElement e = extensions_element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Both tag names are accepted for an extension, although exportExtensionStructures()
        // writes only the second. Other elements are passed over without a message.
        if (e.tagName() != QLatin1String("tervalon:designStructure")
            && e.tagName() != QLatin1String("tervalon:extensionDatabase"))
            continue;
        // The attribute comes first, and the id in the configuration is the fallback. An extension
        // with neither is skipped, since it could not be told apart from others.
        QString identifier = e.attribute(QStringLiteral("Identifier"));
        if (identifier.isEmpty())
            identifier = e.firstChildElement(QStringLiteral("tervalon:designStructureConfiguration"))
                             .firstChildElement(QStringLiteral("tervalon:id"))
                             .text();
        if (identifier.isEmpty()) {
            StructureLog::taskWarning(task, tr("Found extension in design file without a valid extension ID. "
                                               "It will be ignored."));
            overall = IExportable::Incomplete;
            continue;
        }
        auto* structure = new DesignStructure;
        // A provisional name, so that the structure is identifiable during its import. An id in
        // its configuration then replaces it.
        structure->setObjectName(identifier);
        structure->setExportTask(task);
        QList<QPointer<QObject>> unused;
        const ExportResultFlags one = structure->importXml(doc, &e, unused);
        structure->clearExportTask();
        // The list holds just the extensions that were imported. A failed one is deleted and
        // counts as Incomplete for the whole, so one bad extension does not lose the others.
        if (IExportable::isFailure(one)) {
            StructureLog::taskError(task, tr("Failed to import design structure extension during design "
                                             "structure import."));
            overall = IExportable::Incomplete;
            delete structure;
            continue;
        }
        if (one & IExportable::Incomplete) {
            StructureLog::taskWarning(task, tr("Extension design structure is incomplete."));
            overall = IExportable::Incomplete;
        }
        // Needed when the identifier came from the attribute and the configuration carried none.
        if (structure->structureIdentifier().isEmpty())
            structure->setIdentifier(identifier);
        // Filling the structure marks it as changed. It is reset so that a freshly imported
        // extension does not look edited.
        structure->setModificationState(false, NotifyListeners | NotifySubjects, false);
        structures.append(structure);
    }
    if (result)
        *result = overall;
    return structures;
}

void DesignStructure::upgradeFormat(int format_version)
{
    // Nothing to do for a file without a format number (-1) or one in the current format (2). The
    // cases below see 0, 1 and anything above 2.
    if (format_version < 0 || format_version == CurrentFormatVersion)
        return;
    // The number was read with toInt(), which gives 0 for text that is not a number, so such a
    // file is also handled as format 0.
    if (format_version == 0) {
        StructureLog::taskInfo(exportTask(),
                               tr("Imported design structure \"%1\" was last saved by a previous version of %2 "
                                  "and needs to be converted. An conversion attempt will now be performed.")
                                   .arg(d->structureName, applicationName()));
        // The conversion changes only the structure in memory. The file on disk is still the old
        // one when the next call backs it up, and is then overwritten with the converted content.
        convertFormat0Associations();
        backupAndRewrite(QStringLiteral("_backup_v0_format"));
    } else if (format_version == 1) {
        // Format 1 needs no conversion in memory: what was imported is written back in the current
        // format.
        backupAndRewrite(QStringLiteral("_backup_v1_format"));
    } else if (format_version > CurrentFormatVersion) {
        // A file from a newer format is only reported. It is not rewritten, so content this code
        // did not understand stays on disk until the structure is saved.
        StructureLog::taskError(exportTask(),
                                tr("Imported design structure \"%1\" is in format that this version of %2 does "
                                   "not understand. The design structure will be imported and an attempt will be "
                                   "made to use it, but it is not garuanteed to work 100%.")
                                    .arg(d->structureName, applicationName()));
    }
}

void DesignStructure::convertFormat0Associations()
{
    const MimeTypes::MimeDatabase* mime_db = DesignStructureManager::instance()->mimeDatabase();
    // Copies are gathered with their categories first, because the originals are deleted before
    // anything is added back.
    QList<QPair<FileAssociation*, QString>> copies;
    for (FileAssociation* old : fileAssociations(false)) {
        auto* copy = new FileAssociation(*old);
        // The copy must stand free of the old parent until addFileAssociation() takes it over.
        copy->setParent(nullptr);
        // In format 0 the type name is treated as a comma-separated list of suffixes. Each is
        // tried as a file name: "foo,cpp" asks for "test.foo" and, if that gives no usable type,
        // for "test.cpp". The first hit becomes the association's name and ends the search. With
        // no hit the copy keeps its old name.
        for (const QString& suffix : old->mimeTypeName().split(QLatin1Char(','))) {
            QString found;
            for (const MimeTypes::MimeType& type : mime_db->mimeTypesForFileName(QStringLiteral("test.") + suffix)) {
                // The default type is what the database falls back to for an unknown suffix, so it
                // does not count as a match.
                if (type.isValid() && !type.isDefault()) {
                    found = type.name();
                    break;
                }
            }
            if (!found.isEmpty()) {
                copy->setObjectName(found);
                break;
            }
        }
        // The category is read from the original while it still exists and is in its tree.
        copies.append({copy, old->getCategoryString(QStringLiteral("::"), -1)});
    }
    // The originals go before the copies are added, so a copy that kept its old name does not meet
    // its own original in the tree.
    qDeleteAll(fileAssociations(false));
    for (const auto& entry : std::as_const(copies)) {
        // A refused copy still belongs to this method and is deleted; an accepted one is left to
        // the structure.
        if (!addFileAssociation(entry.first, entry.second))
            delete entry.first;
    }
}

void DesignStructure::backupAndRewrite(const QString& marker)
{
    // Without a stored path there is no file to upgrade. loadFromFile() stores none for a relative
    // path, so such a structure is converted in memory only.
    if (d->absoluteFilePath.isEmpty())
        return;
    // QFile::copy() does not overwrite, so it fails when a backup of that name exists. The file is
    // then left as it is: no rewrite happens without a fresh backup of the old content.
    if (!QFile::copy(d->absoluteFilePath, backupPath(d->absoluteFilePath, marker)))
        return;
    QString error;
    // The empty path means the structure's own file. No version step is asked for, so the number
    // stays and stepVersionBeforeSave() does not load the same file again in the middle of this
    // import.
    if (!saveToFile(QString(), &error, false))
        StructureLog::taskError(exportTask(), error);
}

// --- files -----------------------------------------------------------------

bool DesignStructure::readFileIntoDocument(const QString& file_path, QDomDocument* doc, QString* errorMsg)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = tr("File design structure could not be loaded from file. File \"%1\" could not "
                                   "be opened in ReadOnly mode.")
                                    .arg(file_path);
        if (errorMsg)
            *errorMsg = message;
        StructureLog::error(message);
        return false;
    }
    QString parse_error;
    int line = 0;
    int column = 0;
    // Line and column are filled by the parser and passed on in the message, so that a broken file
    // can be found and mended by hand.
    if (!Core::XmlText::parse(doc, &file, &parse_error, &line, &column)) {
        const QString message = tr("File design structure could not be parsed by QDomDocument. Error on line %1 "
                                   "column %2: %3")
                                    .arg(line)
                                    .arg(column)
                                    .arg(parse_error);
        if (errorMsg)
            *errorMsg = message;
        StructureLog::error(message);
        return false;
    }
    return true;
}

void DesignStructure::deleteAllEntries()
{
    // This empties the trees but keeps the tree objects, which the import then fills again.
    for (CoreGui::TreeNode* tree : {d->fileAssociations, d->designTargets, d->itemGroupings, d->designNodes})
        tree->deleteAll();
}

bool DesignStructure::loadFromFile(const QString& file_path, QString* errorMsg)
{
    // The structure stays as it was until the file has been read and parsed.
    QDomDocument doc;
    if (!readFileIntoDocument(file_path, &doc, errorMsg))
        return false;
    deleteAllEntries();
    // Only an absolute path is remembered. After loading from a relative path, saveToFile() has to
    // be given a path.
    d->absoluteFilePath = QFileInfo(file_path).isAbsolute() ? file_path : QString();
    // The name is cut at the first dot, not the last: "board.rev2.xml" gives "board". Both names
    // set from it are provisional and give way to spirit:name and the id if the file has them.
    const QString base_name = QFileInfo(file_path).fileName().section(QLatin1Char('.'), 0, 0);
    setObjectName(base_name);
    setStructureName(base_name, true);
    QDomElement root = doc.documentElement();
    QList<QPointer<QObject>> imported;
    // The import's own result is not passed on. A true return means that the file was read and
    // parsed; entries that were dropped show up in the log.
    importXml(&doc, &root, imported);
    // The import fills the structure through the usual setters and attaches, so the modified state
    // is cleared to match the file just read.
    setModificationState(false, NotifyListeners | NotifySubjects, false);
    return true;
}

bool DesignStructure::stepVersionBeforeSave(const QString& file_path)
{
    // The comparison is with what is on disk now, loaded into a temporary structure, not with a
    // state remembered in memory.
    DesignStructure previous;
    // This is also the path for a first save to a new location: there is no earlier file to
    // compare with, so the version stays.
    if (!previous.loadFromFile(file_path)) {
        StructureLog::error(QStringLiteral("Failed to do a version comparison on previous version of design "
                                           "structure, the version will not be stepped. Database name: ")
                            + d->structureName);
        return false;
    }
    // The return value tells whether the number was raised. saveToFile() keeps it to know whether
    // a later failure has to lower the number again.
    if (*this != previous) {
        incrementVersionNumber(true);
        StructureLog::info(QStringLiteral("Stepping version of design structure ") + d->structureName
                           + QStringLiteral(" to v") + QString::number(d->versionNumber));
        return true;
    }
    // Reached only when the two structures compare equal. An extension whose enabled or locked
    // flag differs is saved with its version unchanged, and the message that nothing changed is
    // left out because it would not be true.
    if (d->extensibility == Extension
        && (d->extensionEnabled != previous.extensionEnabled() || d->locked != previous.isLocked()))
        return false;
    StructureLog::info(QStringLiteral("File design structure ") + d->structureName
                       + QStringLiteral(" did not change from last time it was saved. Version number will stay at ")
                       + QString::number(d->versionNumber));
    return false;
}

bool DesignStructure::saveToFile(QString file_path, QString* errorMsg, bool do_version_step)
{
    // A given path wins over the stored one, which makes this both "save" and "save as".
    if (file_path.isEmpty())
        file_path = d->absoluteFilePath;
    if (file_path.isEmpty())
        return false;
    // Kept for the end: listeners hear of a new version only after it has reached the disk.
    const int noted_version = d->versionNumber;
    // The step comes before the export because the number is part of the exported XML. From here
    // on each failing exit has to undo it when stepped is set, or the structure would carry a
    // version that no file has.
    const bool stepped = do_version_step && stepVersionBeforeSave(file_path);

    QDomDocument doc(QStringLiteral("tervalon:designStructure"));
    QDomElement root = doc.createElement(QStringLiteral("tervalon:designStructure"));
    root.setAttribute(QStringLiteral("xmlns:spirit"), QLatin1String(SpiritNamespace));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QLatin1String(XsiNamespace));
    root.setAttribute(QStringLiteral("xmlns:schemaLocation"),
                      QLatin1String(SpiritNamespace) + QLatin1Char(' ') + QLatin1String(SpiritNamespace)
                          + QStringLiteral("/index.xsd"));
    root.setAttribute(QStringLiteral("xmlns:tervalon"), QLatin1String(TervalonNamespace));
    doc.appendChild(root);
    // A failed export writes nothing: the file on disk keeps its last good content.
    if (IExportable::isFailure(exportXml(&doc, &root))) {
        if (errorMsg)
            *errorMsg = tr("XML exporting on design structure failed.");
        // The number is lowered only if this call raised it. A save without a version step must
        // leave it as it was.
        if (stepped)
            decrementVersionNumber(false);
        return false;
    }

    // The old file is replaced only once the new content is complete.
    Core::SafeFileWriter file(file_path);
    if (!file.open()) {
        const QString message = tr("File design structure could not be saved to file. File \"%1\" could not be "
                                   "opened in WriteOnly mode (%2).")
                                    .arg(file_path, file.errorString());
        if (errorMsg)
            *errorMsg = message;
        StructureLog::error(message);
        if (stepped)
            decrementVersionNumber(false);
        return false;
    }
    QString serialized;
    QString xml_error;
    if (!Core::XmlText::serialize(doc, 2, &serialized, &xml_error)) {
        // Gives up the pending write, so the existing file remains. Serializing first and writing
        // afterwards means that content which cannot be expressed as XML never gets as far as the
        // writer.
        file.cancel();
        const QString message = tr("File design structure was not saved to file \"%1\": %2").arg(file_path, xml_error);
        if (errorMsg)
            *errorMsg = message;
        StructureLog::error(message);
        if (stepped)
            decrementVersionNumber(false);
        return false;
    }
    // The declaration and the comment are put in front as text, not as nodes of the document. The
    // declared encoding must therefore match the toUtf8() conversion below.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Created by ")
                         + applicationName() + QStringLiteral(" v") + applicationVersion() + QStringLiteral(" on ")
                         + QDateTime::currentDateTime().toString(Qt::TextDate) + QStringLiteral("-->\n")
                         + serialized;
    const QByteArray bytes = text.toUtf8();
    // A failed write skips the commit, and the commit is the step that replaces the old file.
    if (!file.write(bytes) || !file.commit()) {
        // The file on disk is the old one: so is the version it carries.
        const QString message = tr("Failed to write to output file during design structure export:") + file_path
            + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        if (errorMsg)
            *errorMsg = message;
        StructureLog::error(message);
        if (stepped)
            decrementVersionNumber(false);
        return false;
    }
    // The path is taken over only after success, so a failed save to another place leaves the
    // structure tied to its former file.
    d->absoluteFilePath = file_path;
    setModificationState(false, NotifyListeners | NotifySubjects, false);
    // With a version of 4 on entry and a step to 5, the signal carries 5. When the number did not
    // move, no signal is sent.
    if (d->versionNumber != noted_version)
        emit versionChanged(d->versionNumber);
    return true;
}

} // namespace TervalonCore
