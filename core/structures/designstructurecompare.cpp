// Comparing two design structures, with a readable report of what differs.
#include "designstructure.h"

#include "designstructuredata.h"
#include "fileassociation.h"
#include <corvexacore/waitcursor.h>
#include <structures/designnode.h>
#include <structures/itemgrouping.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/propertydiffinfo.h>

#include <QCursor>
#include <QGuiApplication>

namespace TervalonCore {

namespace {

struct ItemDiff
{
    QStringList added;
    QStringList removed;
    QStringList changed;
    bool isEmpty() const { return added.isEmpty() && removed.isEmpty() && changed.isEmpty(); }
};

// Items are matched by name; "differs" is the item class's own inequality.
template<class T, class NameOf>
ItemDiff diffItems(const QList<T*>& old_items, const QList<T*>& new_items, NameOf name_of)
{
    ItemDiff diff;
    auto findAll = [&name_of](const QList<T*>& items, const QString& name) {
        QList<T*> found;
        for (T* item : items) {
            if (name_of(item) == name)
                found.append(item);
        }
        return found;
    };
    for (T* item : old_items) {
        if (findAll(new_items, name_of(item)).isEmpty())
            diff.removed.append(name_of(item));
    }
    for (T* item : new_items) {
        if (findAll(old_items, name_of(item)).isEmpty())
            diff.added.append(name_of(item));
    }
    for (T* item : old_items) {
        for (T* other : findAll(new_items, name_of(item))) {
            if (*item != *other) {
                diff.changed.append(name_of(item));
                break;
            }
        }
    }
    return diff;
}

using Core::WaitCursor;

} // namespace

bool DesignStructure::compare(const DesignStructure& other, QString* report, bool flag,
                              const QString& separator) const
{
    Q_UNUSED(flag)
    WaitCursor cursor;
    bool equal = true;
    bool pending = false;
    QString text = QStringLiteral("<b>Database Details:</b>") + separator;
    auto detail = [&](bool differs, const QString& line) {
        if (!differs)
            return;
        if (pending)
            text += separator;
        text += line;
        equal = false;
        pending = true;
    };
    auto changedFrom = [](const char* what, const QString& a, const QString& b) {
        return QStringLiteral("- %1 changed from \"%2\" to \"%3\".").arg(QLatin1String(what), a, b);
    };
    const DesignStructureData* o = other.d;
    detail(d->identifier != o->identifier, changedFrom("Database identifier", d->identifier, o->identifier));
    detail(d->structureName != o->structureName, changedFrom("Database name", d->structureName, o->structureName));
    detail(d->description != o->description, QStringLiteral("- Database description changed."));
    detail(d->allowDuplicatedFiles != o->allowDuplicatedFiles,
           changedFrom("Allowing of duplicate files", QString::number(int(d->allowDuplicatedFiles)),
                       QString::number(int(o->allowDuplicatedFiles))));
    const QString my_folder_path = designFolderWorkingFolderPath();
    const QString other_folder_path = other.designFolderWorkingFolderPath();
    detail(my_folder_path != other_folder_path,
           changedFrom("Design folder working folder path", my_folder_path, other_folder_path));
    detail(d->unassignedNode != o->unassignedNode,
           changedFrom("Unassigned file associations node", d->unassignedNode, o->unassignedNode));
    // Host names are not compared: a structure saved on another computer
    // would otherwise step its version on every save.
    detail(other.ignoreList(false, false) != d->ignoreList, QStringLiteral("- Ignore list changed."));
    detail(d->extensibility != o->extensibility, QStringLiteral("- Extensibility changed."));
    detail(d->defaultDesignRepository != o->defaultDesignRepository,
           QStringLiteral("- Default design repository path changed."));
    detail(d->publisherName != o->publisherName, QStringLiteral("- Publisher's name changed."));
    detail(d->publisherCompany != o->publisherCompany, QStringLiteral("- Publisher's company changed."));
    detail(d->publisherCopyright != o->publisherCopyright, QStringLiteral("- Publisher's copyright changed."));
    detail(d->publisherLicense != o->publisherLicense, QStringLiteral("- Publisher's license changed."));
    detail(d->publisherWebsite != o->publisherWebsite, QStringLiteral("- Publisher's website changed."));
    detail(d->publisherContact != o->publisherContact, QStringLiteral("- Publisher's contact changed."));
    detail(d->publisherMoreInfo != o->publisherMoreInfo,
           QStringLiteral("- Publisher's more information changed."));

    Core::PropertyDiffInfo properties;
    // "Added" are the properties only the other structure has.
    Core::ObjectManager::compareDynamicProperties(&other, this, 3, &properties, QStringList());
    if (!properties.isEmpty()) {
        if (pending)
            text += separator;
        text += separator + QStringLiteral("<b>Database Properties:</b>") + separator;
        auto propertyLine = [&](const char* what, const QString& name, const QString& value) {
            text += QStringLiteral("<font color='grey'>% Property %1 on design structure: (Name: %2, Value: %3)</font>")
                        .arg(QLatin1String(what), name, value)
                    + separator;
        };
        for (auto it = properties.added.cbegin(); it != properties.added.cend(); ++it)
            propertyLine("added", it.key(), it.value());
        for (auto it = properties.removed.cbegin(); it != properties.removed.cend(); ++it)
            propertyLine("removed", it.key(), it.value());
        for (auto it = properties.changed.cbegin(); it != properties.changed.cend(); ++it) {
            const QStringList parts = it.value().split(QLatin1Char(','));
            if (parts.size() == 2)
                text += QStringLiteral("<font color='grey'>% Property changed on design structure: (Name: %1, "
                                       "Old value: %2, New value: %3)</font>")
                            .arg(it.key(), parts.at(0), parts.at(1));
            else
                text += QStringLiteral("<font color='grey'>% Property changed on design structure: (Name: %1, "
                                       "Values could not be determined)</font>")
                            .arg(it.key());
            text += separator;
        }
        equal = false;
        pending = true;
    }

    const ItemDiff associations = diffItems(fileAssociations(false), other.fileAssociations(false),
                                            [](FileAssociation* a) { return a->mimeTypeName(); });
    auto objectName = [](QObject* object) { return object->objectName(); };
    const ItemDiff targets = diffItems(designTargets(false, DesignTarget::TargetTypesAll),
                                       other.designTargets(false, DesignTarget::TargetTypesAll), objectName);
    const ItemDiff groupings = diffItems(itemGroupings(false), other.itemGroupings(false), objectName);
    const ItemDiff nodes = diffItems(designNodes(false), other.designNodes(false), objectName);

    equal = equal && associations.isEmpty() && targets.isEmpty() && groupings.isEmpty() && nodes.isEmpty();
    if (report && !equal) {
        auto section = [&](const char* heading, const ItemDiff& diff, bool keep_pending) {
            if (diff.isEmpty())
                return;
            if (pending)
                text += separator;
            text += QLatin1String(heading) + separator;
            for (const QString& name : diff.added)
                text += QStringLiteral("<font color='green'>+ ") + name + QStringLiteral("</font>") + separator;
            for (const QString& name : diff.removed)
                text += QStringLiteral("<font color='red'>- ") + name + QStringLiteral("</font>") + separator;
            for (const QString& name : diff.changed)
                text += QStringLiteral("<font color='blue'>* ") + name + QStringLiteral("</font>") + separator;
            pending = keep_pending;
        };
        section("<b>File Associations:</b>", associations, true);
        section("<b>Design Nodes:</b>", nodes, true);
        section("<b>Folder Associations:</b>", targets, false);
        section("<b>File Groupings:</b>", groupings, true);
        *report = text;
    }
    return equal;
}

} // namespace TervalonCore
