#include "itemcommands.h"

#include "commands.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexaproperty.h>
#include <corvexacore/objectmanager.h>

namespace TclScripting::ItemCommands {

TervalonCore::Interfaces::IDesign* activeDesign(Tcl_Interp* interp)
{
    const QList<TervalonCore::Interfaces::IDesign*> designs =
        TervalonCore::DesignManager::instance()->activeDesigns();
    if (designs.isEmpty()) {
        appendResult(interp, QStringLiteral("No active design"));
        return nullptr;
    }
    if (!designs.first())
        appendResult(interp, QStringLiteral("Failed to find active design"));
    return designs.first();
}

QString reasonsText(const QStringList& reasons)
{
    const int shown = 10;
    QStringList listed = reasons.mid(0, shown);
    if (reasons.size() > shown)
        listed.append(QStringLiteral("and %1 more").arg(reasons.size() - shown));
    return listed.join(QStringLiteral("; "));
}

QString keptInDesignReason(const QString& path)
{
    return QStringLiteral("the design no longer lists \"%1\" under that path, so it could not take it out").arg(path);
}

QString usageText(const QString& heading, const QMap<QString, QString>& usage)
{
    return heading + prepareUsageMessage(usage);
}

ReadOnlyWord readOnlyWord(int argc, const char* argv[], int index, int wordsWithIt)
{
    if (argc != wordsWithIt)
        return ReadOnlyWord::NotGiven;
    bool ok = false;
    const bool value = readTruthValue(commandWord(argv, index), &ok);
    if (!ok)
        return ReadOnlyWord::Invalid;
    return value ? ReadOnlyWord::True : ReadOnlyWord::False;
}

QString readOnlyWordMessage()
{
    return QStringLiteral(
        "Making a property read only is specified using \"true\" or \"false\" (Case Insensitive)");
}

QVariant typedValue(const QString& type_name, const QString& value_text)
{
    return Core::CorvexaProperty::constructVariantStrict(type_name, value_text);
}

namespace {

int removeProperty(Tcl_Interp* interp, const PropertyOwner& owner, const QString& name, bool exists)
{
    const QString on = QStringLiteral("property \"%1\" on %2 \"%3\"").arg(name, owner.kind, owner.text);
    if (!exists)
        return answer(interp, QStringLiteral("Failed to remove %1. It does not exist").arg(on), TCL_ERROR);
    if (!Core::ObjectManager::getSharedProperty(owner.object, name).isRemovable())
        return answer(interp, QStringLiteral("Failed to remove %1. This is a non-removable property").arg(on),
                      TCL_ERROR);
    owner.object->setProperty(name.toUtf8().constData(), QVariant());
    return answer(interp, QStringLiteral("Successfully removed %1").arg(on), TCL_OK);
}

int getProperty(Tcl_Interp* interp, const PropertyOwner& owner, const QString& name, bool exists)
{
    const QString on = QStringLiteral("property \"%1\" on %2 \"%3\"").arg(name, owner.kind, owner.text);
    if (!exists)
        return answer(interp, QStringLiteral("Failed to get %1. It does not exist").arg(on), TCL_ERROR);
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(owner.object, name);
    if (!property.isValid())
        return answer(interp, QStringLiteral("Failed to get %1. It exists but is invalid").arg(on), TCL_ERROR);
    return answer(interp, property.valueString(), TCL_OK);
}

int setProperty(Tcl_Interp* interp, const PropertyOwner& owner, const QString& name, int argc,
                const char* argv[])
{
    const QString on = QStringLiteral("property \"%1\" on %2 \"%3\"").arg(name, owner.kind, owner.text);
    const Core::SharedProperty stored = Core::ObjectManager::getSharedProperty(owner.object, name);
    if (stored.isReadOnly())
        return answer(interp, QStringLiteral("Failed to set value of %1. This is a read only property").arg(on),
                      TCL_ERROR);
    if (argc < 6)
        return answer(interp, QStringLiteral("You did not provide enough parameters to set %1").arg(on),
                      TCL_ERROR);
    const ReadOnlyWord read_only = readOnlyWord(argc, argv, 6, 7);
    if (read_only == ReadOnlyWord::Invalid)
        return answer(interp, readOnlyWordMessage(), TCL_ERROR);
    const QVariant value = typedValue(commandWord(argv, 4), commandWord(argv, 5));
    if (!value.isValid())
        return answer(interp,
                      QStringLiteral("Failed to set %1. Property type and value combination is invalid").arg(on),
                      TCL_ERROR);
    // A new value does not lift the protection a stored property has.
    Core::SharedProperty property(name, value, read_only == ReadOnlyWord::True,
                                  stored.propertyName().isEmpty() || stored.isRemovable(),
                                  stored.propertyName().isEmpty() || stored.isExportable());
    QString error;
    initExec();
    const bool stored_now = Core::ObjectManager::setSharedProperty(owner.object, property, &error);
    finalizeExec();
    if (!stored_now)
        return answer(interp,
                      error.isEmpty() ? QStringLiteral("Failed to set %1").arg(on)
                                      : QStringLiteral("Failed to set %1: %2").arg(on, error),
                      TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully set %1").arg(on), TCL_OK);
}

} // namespace

int propertyCommand(Tcl_Interp* interp, const PropertyOwner& owner, int argc, const char* argv[],
                    const QString& usage)
{
    if (argc < 4)
        return answer(interp, usage, TCL_ERROR);
    const QString sub = commandWord(argv, 2);
    const QString name = commandWord(argv, 3);
    const bool exists = Core::ObjectManager::propertyExists(owner.object, name);
    if (sub == QLatin1String("exists"))
        return answer(interp, exists ? QStringLiteral("true") : QStringLiteral("false"),
                      exists ? TCL_OK : TCL_ERROR);
    if (sub == QLatin1String("remove"))
        return removeProperty(interp, owner, name, exists);
    if (sub == QLatin1String("get"))
        return getProperty(interp, owner, name, exists);
    if (sub == QLatin1String("set"))
        return setProperty(interp, owner, name, argc, argv);
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting::ItemCommands
