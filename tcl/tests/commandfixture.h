#pragma once

#include <commands.h>
#include <commandsmanager.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

// Real designs for the tests of the commands on a design's contents: made by
// the design factory, opened in the design manager and written by the
// standard design parser, under a structure whose VHDL files go to the node
// HDL (category HDL::Sources), C files to its child node Packages, texts to
// Documents and everything else to Other.
namespace CommandFixture {

struct Evaluation
{
    int code;
    QString result;
};

inline Evaluation eval(const QString& line)
{
    Tcl_Interp* interp = TclScripting::commandsManager::getInstance()->interpreter();
    const int code = Tcl_Eval(interp, line.toUtf8().constData());
    return {code, QString::fromUtf8(Tcl_GetStringResult(interp))};
}

// The items of a Tcl list, as Tcl itself reads them.
inline QStringList listItems(const QString& list)
{
    Tcl_Interp* interp = TclScripting::commandsManager::getInstance()->interpreter();
    Tcl_Obj* object = Tcl_NewStringObj(list.toUtf8().constData(), -1);
    Tcl_IncrRefCount(object);
    int count = 0;
    Tcl_Obj** elements = nullptr;
    QStringList items;
    if (Tcl_ListObjGetElements(interp, object, &count, &elements) == TCL_OK) {
        for (int i = 0; i < count; ++i)
            items.append(QString::fromUtf8(Tcl_GetString(elements[i])));
    } else {
        items.append(QStringLiteral("<not a list>"));
    }
    Tcl_DecrRefCount(object);
    return items;
}

// The text as one Tcl word with nothing substituted inside.
inline QString word(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

inline const char* structureId()
{
    return "tcl.items";
}

// Once per test process, with its session folder.
inline void initialize(const QString& session_path)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(session_path);
    using TervalonCore::DesignManager;
    DesignManager* manager = DesignManager::instance();
    QSettings(manager->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    manager->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(TestSupport::loadDesignParsers());

    QVERIFY(TestSupport::registerStructure(
        QLatin1String(structureId()), {{"HDL"}, {"Packages", QString(), "HDL"}, {"Documents"}, {"Empty"}, {"Other"}},
        {{"text/x-vhdl", "HDL::Sources", "HDL"},
         {"text/x-csrc", "HDL::Packages", "Packages"},
         {"text/plain", "Documents", "Documents"}}));
    for (const TclScripting::CommandEntry& command : TclScripting::applicationCommands())
        TclScripting::commandsManager::getInstance()->registerFunction(command.name, command.procedure,
                                                                       command.description);
}

// A design of that name with its working folder in folder, opened and made
// the active design.
inline TervalonCore::Interfaces::IDesign* openDesign(const QString& name, const QString& folder)
{
    using TervalonCore::Interfaces::IDesign;
    const QString factory = QStringLiteral("Design Factory");
    Core::Interfaces::IFactoryProvider* provider =
        Core::CorvexaCoreApplication::objectManager()->factoryReference(factory);
    if (!provider)
        return nullptr;
    auto* design = qobject_cast<IDesign*>(
        provider->createInstance(Core::InstanceFactoryInfo(factory, QStringLiteral("Custom Design"))));
    if (!design)
        return nullptr;
    design->setDesignName(name);
    design->setDesignStructureID(QLatin1String(structureId()));
    design->setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    manager->addDesign(design, true);
    manager->setActiveDesign(design->designId());
    return design;
}

// The design a saved file holds, read from a copy (the parser hands out the
// open design for its own file); the caller deletes it.
inline TervalonCore::Interfaces::IDesign* readBack(const QString& path, const QString& copy)
{
    QDir().mkpath(QFileInfo(copy).path());
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return nullptr;
    TervalonCore::Interfaces::IDesign* design = TervalonCore::DesignManager::instance()->parseDesignFromFile(copy);
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(copy);
    return design;
}

inline void closeEveryDesign()
{
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace CommandFixture
