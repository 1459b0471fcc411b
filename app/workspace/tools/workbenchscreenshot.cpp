// Takes the picture of the workbench that the README shows: the real main
// window in the Designs mode with a small example design open, grabbed on
// whatever platform the program runs (offscreen works) and saved as PNG.
// Usage: workbench_screenshot [output.png]   (default: workbench.png)
// Everything it writes besides the picture lives in a temporary session
// folder that is removed at the end.
#include "programsetup.h"

#include <appcore/designmanagementmode.h>
#include <appcore/tervalonmainwindow.h>
#include <appcore/tervalonmanager.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/modemanager.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

using namespace TervalonCore;

namespace {

// Paths are relative to the design's folder. An entry may name a subfolder that does not exist
// yet, since writeExampleFiles creates it.
const char* const kExampleFiles[] = {
    "hdl/uart_bridge_top.vhd", "hdl/uart_rx.vhd", "hdl/uart_tx.vhd", "hdl/baud_generator.vhd",
    "hdl/fifo_sync.vhd",       "sim/tb_uart_bridge.vhd", "constraints/uart_bridge.xdc", "doc/README.txt",
};

// Stops at the first folder or file it cannot create. Files written before that stay on disk and
// in paths, so a caller must not use the list after false.
bool writeExampleFiles(const QString& folder, QStringList* paths)
{
    for (const char* relative : kExampleFiles) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(relative);
        // mkpath also succeeds when the folder is already there, so the second file below hdl
        // passes as the first did.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("-- example\n");
        paths->append(path);
    }
    return true;
}

// A small structure that sorts the example's files: the program ships none.
bool registerExampleStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("FPGA Example"));
    structure->setIdentifier(QStringLiteral("example.fpga"));
    // The node is named here before it is added below; this string and the one given to
    // addDesignNode have to stay the same.
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Sources"));
    structure->addDesignNode(QStringLiteral("Documents"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("VHDL"), QStringLiteral("Sources"));
    structure->addFileAssociation(QStringLiteral("text/plain"), QStringLiteral("Text"), QStringLiteral("Documents"));
    // Once registered, the structure is no longer deleted here; after a refusal it still belongs
    // to this function, which frees it.
    if (DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("FPGA Example")))
        return true;
    delete structure;
    return false;
}

// Returns null on failure. Until addDesign accepts the design this function owns it, so each
// failing step deletes it first.
Design* openExampleDesign(const QString& folder)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    // The cast gives null for a null pointer as well as for an object of another type, so one test
    // covers both.
    auto* design = qobject_cast<Design*>(made);
    if (!design)
        return nullptr;
    design->setDesignVendor(QStringLiteral("ostrel"));
    design->setDesignLibrary(QStringLiteral("comms"));
    design->setDesignName(QStringLiteral("uart_bridge"));
    design->setVersion(1, 2);
    // The order matters: the identifier can only refer to a structure that is already registered,
    // and it must equal the one set in registerExampleStructure.
    if (!registerExampleStructure() || !design->setDesignStructureID(QStringLiteral("example.fpga"))) {
        delete design;
        return nullptr;
    }
    QStringList files;
    if (!writeExampleFiles(folder, &files)
        || !design->setWorkingFolderPath(folder, true, Interfaces::IDesign::UseFolderAsIs, false)) {
        delete design;
        return nullptr;
    }
    QString error;
    // A shortfall, say 7 of the 8 files, is only reported; the picture is still taken with what
    // was added.
    if (design->addDesignFiles(files, &error).size() != files.size())
        std::fprintf(stderr, "workbench_screenshot: not every example file was added: %s\n", qPrintable(error));
    if (!DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    return design;
}

// Returns the exit code so that main can leave with one statement. Messages go to stderr, as
// stdout carries the picture's path.
int fail(const char* message)
{
    std::fprintf(stderr, "workbench_screenshot: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    CoreGui::CorvexaApplication app(argc, argv);
    Programs::ProgramSetup::setApplicationIdentity(QStringLiteral("Tervalon Workspace"));
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("workbench.png");
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fpga-XXXXXX"));
    if (!scratch.isValid())
        return fail("cannot create a temporary folder");
    // The guard below does the removal instead. It is declared after scratch, so it runs first,
    // while the path it reads by reference is still valid, and it runs on every later return, the
    // failing ones included.
    scratch.setAutoRemove(false);
    const auto removeScratch = qScopeGuard([&scratch] {
        Core::GuardedRemoval::remove(scratch.path(), QDir::tempPath(), nullptr);
    });
    // Set before the window and the managers are created, so that what they store under the
    // session path lands in the scratch folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(scratch.filePath(QStringLiteral("session")));
    QDir().mkpath(CoreGui::CorvexaApplication::applicationSessionPath());

    auto* window = new TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(window);
    CoreGui::ModeManager* modes = window->modeManager();
    modes->setMinimumItemSize(QSize(120, -1));

    Logging::Logger::instance()->initialize(scratch.filePath(QStringLiteral("screenshot.logconfig")));
    TervalonManager* core = TervalonManager::instance();
    core->initialize();
    core->initMenuBarsIDE();
    core->initDefaultConfigPagesIDE();
    // Registered before the mode list is refreshed and the modes are initialized further down.
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        new DesignManagementMode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));

    ExtensionSystem::ExtensionSystemCore* plugins = ExtensionSystem::ExtensionSystemCore::instance();
    plugins->setCorePlugins(Programs::ProgramSetup::corePlugins());
    plugins->initialize();
    core->initializePlugins();
    DesignStructureManager::instance()->initialize();

    modes->refreshModeList();
    modes->setPreferredModeOrder({QStringLiteral("Welcome"), QStringLiteral("Designs"), QStringLiteral("Editing")},
                                 false);
    modes->initialize();
    DesignManager::instance()->designsModeSwitchTo();

    window->resize(1280, 800);
    window->show();
    // The folder does not exist yet; writing the example files creates it.
    if (!openExampleDesign(scratch.filePath(QStringLiteral("designs/uart_bridge"))))
        return fail("cannot open the example design");
    // Trees are expanded before their columns are sized, because the width is taken from the rows
    // then showing. A tree without a model skips the column loop.
    for (QTreeView* tree : window->findChildren<QTreeView*>()) {
        tree->expandAll();
        for (int column = 0; tree->model() && column < tree->model()->columnCount(); ++column)
            tree->resizeColumnToContents(column);
    }
    // No event loop runs here, so pending layout and paint work is delivered by hand. Handling one
    // event can post another, hence several passes, with a fixed limit so that it ends.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    // The format is given outright, so an output named shot.jpg would still hold PNG data. The
    // result is kept until the designs are closed and the plugins finalized, so a failed save goes
    // through the same shutdown.
    const bool saved = window->grab().save(output, "PNG");
    DesignManager::instance()->closeOpenDesigns(Interfaces::IDesignManager::Silent);
    plugins->finalize();
    if (!saved)
        return fail("cannot write the picture");
    // Prints the full path: workbench.png, run from /work, gives /work/workbench.png.
    std::printf("%s\n", qPrintable(QDir(output).absolutePath()));
    return 0;
}
