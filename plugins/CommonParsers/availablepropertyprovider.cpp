/*
 * Describes eight properties, five attached to linked design items and three to design nodes. The
 * list is built anew on every call and the provider keeps no state of its own. Each entry passes
 * through itemProperty, which turns one English name into both a translated name and the unchanged
 * one.
 */
#include "availablepropertyprovider.h"

#include <QCoreApplication>

namespace Plugins {

namespace {

// The classes are given as text, so their headers are not needed here. The compiler cannot check
// these strings, so renaming a class means changing them by hand.
const char kLinkedItemClass[] = "TervalonCore::AbstractDesignLinkedItem";
const char kDesignNodeClass[] = "TervalonCore::DesignNode";

// Expects the raw English name, marked with QT_TR_NOOP at the call so that lupdate collects it.
// The context passed to translate has to equal the full class name under which lupdate files those
// marked texts; otherwise the lookup finds nothing and returns the English name. The description
// arrives already translated.
Core::PropertySpecification itemProperty(const char* name, const QString& description, int type,
    const QVariant& default_value, const char* class_name)
{
    return Core::PropertySpecification(
        QCoreApplication::translate("Plugins::AvailablePropertyProvider", name),
        QLatin1String(name), description, type, default_value, QLatin1String(class_name));
}

} // namespace

AvailablePropertyProvider::AvailablePropertyProvider(QObject* parent)
    : QObject(parent)
{
}

QList<Core::PropertySpecification> AvailablePropertyProvider::availableProperties() const
{
    // An invalid QVariant stands for no default and carries no type, which is why each entry
    // states its type separately, as the Bool entry "Generated Item" does. The three node
    // properties default to true instead.
    const QVariant none;
    const QVariant on(true);
    // The texts are translated during the call, so a list fetched earlier keeps the language it
    // was built in. Editing a name changes the untranslated name as well as the displayed one.
    return {
        itemProperty(QT_TR_NOOP("Version Association"),
            tr("Assigns the item to a specific version of your design.<br><br>By default, the "
               "design "
               "views will hide items that has a version association other than the current "
               "version "
               "of the design."),
            QMetaType::QString, none, kLinkedItemClass),
        itemProperty(QT_TR_NOOP("Exclude From Archives"),
            tr("A property which, when true, will make sure that the design item will be excluded "
               "from "
               "design archives."),
            QMetaType::Bool, none, kLinkedItemClass),
        itemProperty(QT_TR_NOOP("Generated Item"),
            tr("A property which, when true, marks a design item as a generated "
               "item.<br><br>Generated "
               "items are items which are used in certain operations. For example they are deleted "
               "when "
               "you clean your design, or they are ignored when performing version control commits "
               "etc."),
            QMetaType::Bool, none, kLinkedItemClass),
        itemProperty(QT_TR_NOOP("Description"),
            tr("A property which can be used to add additional information about a design item."),
            QMetaType::QString, none, kLinkedItemClass),
        itemProperty(QT_TR_NOOP("Display Name"),
            tr("A property which can be used to specify a custom name that must be used when "
               "displaying the item."),
            QMetaType::QString, none, kLinkedItemClass),
        itemProperty(QT_TR_NOOP("Contains Generated Items Only"),
            tr("When true, all items underneath the node's working folder path will be treated as "
               "generated items.<br><br>This property takes priority over the \"Version Control "
               "Contained Items\" property when both properties are defined on the same node."),
            QMetaType::Bool, on, kDesignNodeClass),
        itemProperty(QT_TR_NOOP("Version Control Contained Items"),
            tr("When true, all items under the node's working folder path must be included in "
               "version "
               "control, even if they are marked as generated.."),
            QMetaType::Bool, on, kDesignNodeClass),
        itemProperty(QT_TR_NOOP("Contains Editable Design Sources"),
            tr("When true, items under this node are treated as editable design "
               "sources.<br><br>This "
               "property is used by the editing mode to determine which nodes to show of the "
               "design "
               "being edited."),
            QMetaType::Bool, on, kDesignNodeClass),
    };
}

} // namespace Plugins
