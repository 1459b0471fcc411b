#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designproperty.h>

#include <QPointer>

// "properties": the design properties of the active design. Names are
// compared exactly; a read-only property keeps its value and a design never
// gets a second property of a name it has.
namespace TclScripting {

// The subcommands of "properties" with what each does; also what "help properties" shows.
QMap<QString, QString> propertiesSubcommands()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("category name"), QStringLiteral("Get the category of specified property in the design"));
    usage.insert(QStringLiteral("contains name"), QStringLiteral("Check if a property exists in the design"));
    usage.insert(QStringLiteral("list"), QStringLiteral("List all properties in the design"));
    usage.insert(QStringLiteral("remove name"), QStringLiteral("Remove specified property"));
    usage.insert(QStringLiteral("remove_all"), QStringLiteral("Remove all properties in the active design"));
    usage.insert(QStringLiteral("set name type value 'read_only"), QStringLiteral("Set specified property on active design"));
    usage.insert(QStringLiteral("set_active name"), QStringLiteral("Set specified property active"));
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignProperty;
using TervalonCore::Interfaces::IDesign;

QString propertiesUsage(IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = propertiesSubcommands();
    return usageText(QStringLiteral("Performs actions on properties in design \"%1\".\nUsage: %2 args\n")
                         .arg(design->designName(), command_word),
                     usage);
}

QString noSuchProperty(IDesign* design, const QString& name)
{
    return QStringLiteral("Property \"%1\" does not match any properties in design \"%2\"")
        .arg(name, design->designName());
}

int setActiveDesignProperty(Tcl_Interp* interp, IDesign* design, const QString& name)
{
    DesignProperty* property = design->containsDesignProperty(name);
    if (!property)
        return answer(interp, noSuchProperty(design, name), TCL_ERROR);
    design->selectProperties({QPointer<DesignProperty>(property)});
    return answer(interp,
                  QStringLiteral("Successfully changed active property in design \"%1\" to \"%2\"")
                      .arg(design->designName(), name),
                  TCL_OK);
}

int addDesignProperty(Tcl_Interp* interp, IDesign* design, const QString& name)
{
    QString error;
    initExec();
    // Name validation refuses a name the design has.
    DesignProperty* property = design->addDesignProperty(name, QVariant(QString()), &error, true,
                                                         Core::CorvexaCategory(QString()));
    finalizeExec();
    if (!property)
        return answer(interp,
                      QStringLiteral("Failed to add property \"%1\" to design \"%2\": %3")
                          .arg(name, design->designName(), error),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully added property \"%1\" to design \"%2\"").arg(name, design->designName()),
                  TCL_OK);
}

int removeDesignProperty(Tcl_Interp* interp, IDesign* design, const QString& name)
{
    DesignProperty* property = design->containsDesignProperty(name);
    if (!property)
        return answer(interp, noSuchProperty(design, name), TCL_ERROR);
    if (!property->propertyData().isRemovable())
        return answer(interp, QStringLiteral("Property \"%1\" is non-removable only, you cannot remove it").arg(name),
                      TCL_ERROR);
    initExec();
    const bool removed = design->removeDesignProperty(name);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to remove property \"%1\" from design \"%2\": ").arg(name, design->designName()),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully removed property \"%1\" from design \"%2\"").arg(name, design->designName()),
                  TCL_OK);
}

int removeAllDesignProperties(Tcl_Interp* interp, IDesign* design)
{
    QList<QPointer<DesignProperty>> properties;
    for (DesignProperty* property : design->designProperties())
        properties.append(property);
    const QString name = design->designName();
    if (properties.isEmpty())
        return answer(interp, QStringLiteral("No properties found to remove from design \"%1\"").arg(name), TCL_ERROR);
    int removed = 0;
    initExec();
    for (const QPointer<DesignProperty>& property : properties) {
        if (property && property->propertyData().isRemovable() && design->removeDesignProperty(property->getName()))
            ++removed;
    }
    finalizeExec();
    const int total = int(properties.size());
    if (removed == total)
        return answer(interp, QStringLiteral("Successfully removed \"%1\" properties from design \"%2\"").arg(removed).arg(name),
                      TCL_OK);
    return answer(interp,
                  QStringLiteral("Failed to remove needed properties. Only \"%1\" of \"%2\" properties were removed from "
                                 "design \"%3\": ")
                      .arg(removed)
                      .arg(total)
                      .arg(name),
                  TCL_ERROR);
}

int listDesignProperties(Tcl_Interp* interp, IDesign* design)
{
    QStringList names;
    for (DesignProperty* property : design->designProperties())
        names.append(property->getName());
    if (names.isEmpty())
        return answer(interp, QStringLiteral("No properties found in design \"%1\"").arg(design->designName()), TCL_ERROR);
    setListResult(interp, names);
    return TCL_OK;
}

int setDesignProperty(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[])
{
    const QString name = word(argc, argv, 2);
    const QString design_name = design->designName();
    if (argc < 5)
        return answer(interp,
                      QStringLiteral("You did not provide enough parameters to set property \"%1\" on active design \"%2\"")
                          .arg(name, design_name),
                      TCL_ERROR);
    const ReadOnlyWord read_only = readOnlyWord(argc, argv, 5, 6);
    if (read_only == ReadOnlyWord::Invalid)
        return answer(interp, readOnlyWordMessage(), TCL_ERROR);
    const QVariant value = typedValue(commandWord(argv, 3), commandWord(argv, 4));
    if (!value.isValid())
        return answer(interp,
                      QStringLiteral("Failed to set property \"%1\" on design \"%2\". Property type and value combination "
                                     "is invalid")
                          .arg(name, design_name),
                      TCL_ERROR);
    DesignProperty* property = design->containsDesignProperty(name);
    if (property && property->propertyData().isReadOnly())
        return answer(interp,
                      QStringLiteral("Failed to set value of property \"%1\" on design \"%2\". This is a read only property")
                          .arg(name, design_name),
                      TCL_ERROR);
    initExec();
    if (property) {
        property->setValue(value);
        if (read_only == ReadOnlyWord::True)
            property->propertyData().setIsReadOnly(true);
        finalizeExec();
        return answer(interp, QStringLiteral("Successfully updated property \"%1\" on design \"%2\"").arg(name, design_name),
                      TCL_OK);
    }
    QString error;
    property = design->addDesignProperty(name, value, &error, false, Core::CorvexaCategory(QString()));
    if (property && read_only == ReadOnlyWord::True)
        property->propertyData().setIsReadOnly(true);
    finalizeExec();
    if (!property)
        return answer(interp, QStringLiteral("Failed to set property \"%1\" on design \"%2\": %3").arg(name, design_name, error),
                      TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully set property \"%1\" on design \"%2\"").arg(name, design_name), TCL_OK);
}

} // namespace

int CallProperties(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    const QString usage = propertiesUsage(design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString name = word(argc, argv, 2);

    static const QStringList withName = {QStringLiteral("set_active"), QStringLiteral("add"), QStringLiteral("remove"),
                                         QStringLiteral("contains"), QStringLiteral("category")};
    if (withName.contains(sub)) {
        if (argc < 3)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("set_active"))
            return setActiveDesignProperty(interp, design, name);
        if (sub == QLatin1String("add"))
            return addDesignProperty(interp, design, name);
        if (sub == QLatin1String("remove"))
            return removeDesignProperty(interp, design, name);
        DesignProperty* property = design->containsDesignProperty(name);
        if (sub == QLatin1String("contains"))
            return answer(interp, property ? QStringLiteral("true") : QStringLiteral("false"),
                          property ? TCL_OK : TCL_ERROR);
        if (!property)
            return answer(interp, noSuchProperty(design, name), TCL_ERROR);
        return answer(interp, property->getCategory(-1).toString(QStringLiteral("::")), TCL_OK);
    }
    if (sub == QLatin1String("remove_all") || sub == QLatin1String("list")) {
        if (argc != 2)
            return answer(interp, usage, TCL_ERROR);
        return sub == QLatin1String("list") ? listDesignProperties(interp, design)
                                            : removeAllDesignProperties(interp, design);
    }
    if (sub == QLatin1String("set"))
        return setDesignProperty(interp, design, argc, argv);
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
