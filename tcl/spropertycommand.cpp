#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designproperty.h>

#include <QPointer>

// "sproperty": the one selected design property of the active design. A
// read-only property is never changed, and a property never takes the name
// of another property of its design.
namespace TclScripting {

// The subcommands of "sproperty" with what each does; also what "help sproperty" shows.
QMap<QString, QString> spropertySubcommands()
{
    QMap<QString, QString> usage;
    const auto add = [&usage](const char* key, const char* description) {
        usage.insert(QLatin1String(key), QLatin1String(description));
    };
    add("get category", "Get the category of the active design property");
    add("get name", "Get name the active design property");
    add("property exists name", "Check if the specified property exists on the active design property");
    add("property get name", "Get the value of the specified property on the active design property");
    add("property remove name", "Remove the specified property on the active design property");
    add("property set name type value read_only",
        "Sets the value of the specified property on the active design property. Creates it if it does not exist");
    add("set category new_value", "Set the category of the active design property");
    add("set name new_name", "Sets the name the active design property");
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignProperty;
using TervalonCore::Interfaces::IDesign;

QString spropertyUsage(DesignProperty* property, IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = spropertySubcommands();
    return usageText(QStringLiteral("Performs actions on property \"%1\" in design \"%2\".\nUsage: %3 args\n")
                         .arg(property->getName(), design->designName(), command_word),
                     usage);
}

// The single selected design property; null with the message as the result
// otherwise.
DesignProperty* activeProperty(Tcl_Interp* interp, IDesign* design)
{
    const QList<QPointer<DesignProperty>> selected = design->selectedProperties();
    QString message;
    if (selected.isEmpty())
        message = QStringLiteral("No active property in design \"%1\"");
    else if (selected.size() > 1)
        message = QStringLiteral("Multiple properties are active in design \"%1\"");
    else if (!selected.first() || !design->designProperties().contains(selected.first().data()))
        message = QStringLiteral("Failed to find active property in design \"%1\"");
    if (!message.isEmpty()) {
        appendResult(interp, message.arg(design->designName()));
        return nullptr;
    }
    return selected.first();
}

QString readOnlyMessage(DesignProperty* property)
{
    return QStringLiteral("Active design property \"%1\" is read only, you cannot modify it").arg(property->getName());
}

int rename(Tcl_Interp* interp, IDesign* design, DesignProperty* property, const QString& new_name)
{
    const QString old_name = property->getName();
    DesignProperty* holder = design->containsDesignProperty(new_name);
    if (holder && holder != property)
        return answer(interp,
                      QStringLiteral("Failed to rename property \"%1\" to \"%2\": design \"%3\" already has a property "
                                     "of that name")
                          .arg(old_name, new_name, design->designName()),
                      TCL_ERROR);
    property->setName(new_name);
    return answer(interp,
                  QStringLiteral("Successfully renamed property \"%1\". Changed to \"%2\"").arg(old_name, property->getName()),
                  TCL_OK);
}

int setPropertyAttribute(Tcl_Interp* interp, IDesign* design, DesignProperty* property, int argc,
                         const char* argv[], const QString& usage)
{
    if (property->propertyData().isReadOnly())
        return answer(interp, readOnlyMessage(property), TCL_ERROR);
    const QString what = word(argc, argv, 2);
    if (argc < 4)
        return answer(interp, usage, TCL_ERROR);
    if (what == QLatin1String("name"))
        return rename(interp, design, property, commandWord(argv, 3));
    if (what != QLatin1String("category"))
        return answer(interp, usage, TCL_ERROR);
    initExec();
    const bool changed = property->setCategoryString(commandWord(argv, 3), QStringLiteral("::"));
    finalizeExec();
    if (!changed)
        return answer(interp, QStringLiteral("Failed to change category on property \"%1\"").arg(property->getName()),
                      TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully changed category on property \"%1\"").arg(property->getName()),
                  TCL_OK);
}

} // namespace

int CallProperty(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    DesignProperty* property = activeProperty(interp, design);
    if (!property)
        return TCL_ERROR;
    const QString usage = spropertyUsage(property, design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString what = word(argc, argv, 2);
    if (sub == QLatin1String("get") && what == QLatin1String("name"))
        return answer(interp, property->getName(), TCL_OK);
    if (sub == QLatin1String("get") && what == QLatin1String("category"))
        return answer(interp, property->getCategoryString(QStringLiteral("::"), -1), TCL_OK);
    if (sub == QLatin1String("set"))
        return setPropertyAttribute(interp, design, property, argc, argv, usage);
    if (sub == QLatin1String("property")) {
        if (argc >= 4 && (what == QLatin1String("remove") || what == QLatin1String("set"))
            && property->propertyData().isReadOnly())
            return answer(interp, readOnlyMessage(property), TCL_ERROR);
        return propertyCommand(interp, {property, QStringLiteral("design property"), property->getName()}, argc,
                               argv, usage);
    }
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
