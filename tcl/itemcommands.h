#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <tcl.h>

class QObject;

namespace TervalonCore {
class AbstractDesignLinkedItem;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

// What the commands on a design's files, folders, properties and build
// configurations share: finding the active design, building usage texts,
// reading typed values, and the "property" sub-commands on the dynamic
// properties that an item carries.
namespace TclScripting::ItemCommands {

// The first active design; null (with the lookup message as the result)
// when there is none.
TervalonCore::Interfaces::IDesign* activeDesign(Tcl_Interp* interp);
// The reasons of the items a command could not handle, as the end of its
// refusal: the first few in full, then how many more there were.
QString reasonsText(const QStringList& reasons);
// Why the design kept an item that a command took out of it.
QString keptInDesignReason(const QString& path);
// A heading followed by the usage lines of the entries.
QString usageText(const QString& heading, const QMap<QString, QString>& usage);

// The optional read_only word of "property set" and "properties set".
enum class ReadOnlyWord { NotGiven, True, False, Invalid };
ReadOnlyWord readOnlyWord(int argc, const char* argv[], int index, int wordsWithIt);
QString readOnlyWordMessage();

// A typed value from a type name and a value text as a script wrote them;
// invalid when they do not make one.
QVariant typedValue(const QString& type_name, const QString& value_text);

// The item that "property" works on: its object, the words naming its kind in
// messages ("file", "folder", "design property") and the text for the item.
struct PropertyOwner
{
    QObject* object;
    QString kind;
    QString text;
};

// "property exists|remove|get|set name ..." on the owner; argv[1] is
// "property". Answers the usage text for a missing name or an unknown word.
int propertyCommand(Tcl_Interp* interp, const PropertyOwner& owner, int argc, const char* argv[],
                    const QString& usage);

} // namespace TclScripting::ItemCommands

