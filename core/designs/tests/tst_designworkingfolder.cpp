/*
 * Checks what happens to a design, its files and the files of others when its working folder is
 * set, moved, emptied or merged into, and how the temporary folder and some design options act on
 * disk. Designs come from the design manager's factory through newDesign, are placed and saved by
 * designIn, and are opened by openDesignIn when the manager has to know them. ReadBackParser does
 * the reading and writing and records both. Most tests compare a listing of the folder tree before
 * and after, together with the log, the signals sent and the questions asked. cleanup then undoes
 * the shared state in a fixed order.
 */
#include "../../../app/trvtclsh/tests/shellrun.h"

#include <appcore/iinstancerequesthandler.h>
#include <appcore/instancemessenger.h>
#include <appcore/tervalonmanager.h>
#include <designs/design.h>
#include <designs/designmerger.h>
#include <designs/designtemporaryfolder.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/foreignlock.h>
#include <testsupport/operationtexts.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPointer>
#include <QSettings>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// Writes a design file as four lines ("design", vendor, library, name), reads
// a design back from one, and fails the writes of the designs it is told.
class ReadBackParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    // Matched by design name, so one design can be made to fail while others still save.
    QStringList failingDesigns;
    // Names in the order of writing, added only after a successful write. Tests clear it after
    // their setup, because designIn saves as well.
    QStringList written;
    // One entry for each read that was asked for. init does not empty this list, so a test that
    // compares it has to clear it first.
    QList<int> readOptions;

    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    bool parseDesignToFile(IDesign* design, const QString& file_path, const QString&, DesignItems,
                           DesignParserOption, Core::Interfaces::ITask*) override
    {
        // Comes before the open, which would truncate the file, so a design set to fail keeps its
        // earlier content.
        if (failingDesigns.contains(design->designName()))
            return false;
        QFile file(file_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QStringLiteral("design\n%1\n%2\n%3\n")
                       .arg(design->designVendor(), design->designLibrary(), design->designName())
                       .toUtf8());
        design->setDesignFilePath(file_path);
        written.append(design->designName());
        return true;
    }
    IDesign* parseDesignFromFile(const QString& file_path, const QString&, DesignItems, DesignParserOption options,
                                 Core::Interfaces::ITask*) override
    {
        // Recorded before the file is looked at, so a read that yields no design is listed too.
        readOptions.append(int(options));
        const DesignIdParameters parameters = extractDesignParametersFromFile(file_path, nullptr);
        // An unreadable file or one without the expected form has no name and gives no design.
        if (parameters.name.isEmpty())
            return nullptr;
        // Only the name and the path are carried over; vendor and library from the file are not
        // applied to the new design.
        auto* design = new Design(parameters.name);
        design->setDesignFilePath(file_path);
        return design;
    }
    DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                       Core::Interfaces::ITask*) const override
    {
        QFile file(file_path);
        DesignIdParameters parameters;
        if (!file.open(QIODevice::ReadOnly))
            return parameters;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // A planted "design\nv\nl\nOther\n" splits into five parts and gives vendor "v", library
        // "l" and name "Other".
        if (lines.size() < 4 || lines.first() != QLatin1String("design"))
            return parameters;
        parameters.vendor = lines.at(1);
        parameters.library = lines.at(2);
        parameters.name = lines.at(3);
        return parameters;
    }
};

// Another running instance as its messenger sees it: it has one design file
// open and records what it is asked to do.
class OtherInstance : public IInstanceRequestHandler
{
public:
    // Filled by the test with the paths this instance claims to have open.
    QStringList open;
    QStringList savedAndClosed;
    int closeRequests = 0;

    QStringList openDesignFilePaths() const override { return open; }
    // Only takes note of the path; the list of open files stays as it was.
    void saveAndCloseDesign(const QString& designFilePath) override { savedAndClosed.append(designFilePath); }
    void closeInstance() override { ++closeRequests; }
};

// Makes the missing parent folders first, so a test can plant a file deep in a tree with one call.
// A failed check ends this helper, not the calling test.
void writeFileWithFolders(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

using TestSupport::readFile;
using TestSupport::nativePath;
using TestSupport::treeListing;

} // namespace

class tst_DesignWorkingFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyPathAndRepointing();
    void physicalSetCreatesTheFolder();
    void folderMovesWithItsContents_data();
    void folderMovesWithItsContents();
    void useAsIsKeepsTheTargetsFiles();
    void moveIntoAFolderNamesItsWork();
    void refusedChangesTouchNothing_data();
    void refusedChangesTouchNothing();
    void folderOfADesignThatCannotBeSavedStays_data();
    void folderOfADesignThatCannotBeSavedStays();
    void emptyingIsRefusedWhileADesignIsHeldThere_data();
    void emptyingIsRefusedWhileADesignIsHeldThere();
    void promptInTheGui();
    void promptFromTheCommandLine();
    void mergeNeverPicksTheDesignItself();
    void abandonedMergeKeepsAnOpenPartner();
    void mergeWithADesignOpenInAnotherInstance();
    void temporaryFolderOnlyWhenMadeHere();
    void structureOverviewOption();
    void fileContentOptionsSaveTheDesign();

private:
    Design* newDesign(const QString& name);
    Design* designIn(const QString& name, const QString& folder);
    Design* openDesignIn(const QString& name, const QString& folder);
    // Gives paths with native separators, the form in which the design reports its working folder,
    // so the two compare as plain strings.
    QString scratch(const QString& relative) const { return nativePath(m_files->filePath(relative)); }
    int logged(const QString& part) const { return int(m_logged.filter(part).size()); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    ReadBackParser m_parser;
    QStringList m_logged;
    // Guarded pointers: a design that a test or a close has already deleted turns null here and is
    // not deleted a second time.
    QList<QPointer<QObject>> m_made;
};

void tst_DesignWorkingFolder::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    // With both automatic saves off, the entries in the parser's list of written designs can be
    // counted against the calls a test makes.
    settings.setValue(QStringLiteral("Designs/General/auto_save_add_remove_files_folders"), false);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
    auto* structure = new DesignStructure(QStringLiteral("Working Folder Test"));
    // newDesign puts this identifier on each design it makes, which ties the design to the
    // structure registered here.
    structure->setIdentifier(QStringLiteral("test.workingfolder"));
    // The node named for unassigned files is the one added next, so files added to a design have a
    // place to go.
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"));
    QVERIFY(DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("Working Folder Test")));
    connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
            [this](const QString&, Logging::Logger::MessageType, const QString& message, bool) {
                m_logged.append(message);
            });
}

// Gives each test an empty scratch folder, an empty log, a parser that writes without failing, and
// command line mode.
void tst_DesignWorkingFolder::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_parser.failingDesigns.clear();
    m_parser.written.clear();
    m_logged.clear();
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
}

void tst_DesignWorkingFolder::cleanup()
{
    // The tests install functions that refer to their own local variables. Those are gone once a
    // test ends, so the function is taken out before anything else runs.
    DesignMerger::setMergeFunction(DesignMerger::MergeFunction());
    DesignManager* manager = DesignManager::instance();
    // The manager lets go of its open designs first; the next loop deletes designs, and it must
    // not be left holding one of them.
    for (IDesign* open : manager->openDesigns())
        manager->closeOpenDesign(open->designId(QStringLiteral(".")), false);
    for (const QPointer<QObject>& made : std::as_const(m_made))
        delete made.data();
    m_made.clear();
    // Designs released with deleteLater are destroyed now, while the scratch folder their files
    // lie in still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_files.reset();
    manager->setExecutionStyle(DesignManager::GraphicalExecution);
}

// A real design from the design manager's factory, deleted after the test.
Design* tst_DesignWorkingFolder::newDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    auto* design = qobject_cast<Design*>(made);
    // The factory may give nothing or an object of another type. Deleting a null pointer does
    // nothing, so both cases share this exit.
    if (!design) {
        delete made;
        return nullptr;
    }
    design->setDesignName(name);
    design->setDesignStructureID(QStringLiteral("test.workingfolder"));
    m_made.append(design);
    return design;
}

// A design living in folder, with a file of the user's and its design file.
Design* tst_DesignWorkingFolder::designIn(const QString& name, const QString& folder)
{
    // Returns null when the design cannot be made or placed. A failed save is only printed, so a
    // test that needs the file has to check for it.
    Design* design = newDesign(name);
    if (!design || !design->setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false))
        return nullptr;
    // Every design placed here brings this file along, and later checks use it to see whether the
    // contents of a folder moved with the design.
    writeFileWithFolders(folder + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    QString error;
    if (!design->saveDesign(&error))
        qWarning() << error;
    return design;
}

// Adds the design to the manager, which makes it count as open in this program. If that fails null
// is returned, but cleanup still deletes the design since newDesign has noted it.
Design* tst_DesignWorkingFolder::openDesignIn(const QString& name, const QString& folder)
{
    Design* design = designIn(name, folder);
    if (design && !DesignManager::instance()->addDesign(design, true))
        return nullptr;
    return design;
}

void tst_DesignWorkingFolder::emptyPathAndRepointing()
{
    Design* design = newDesign(QStringLiteral("Alpha"));
    QVERIFY(design);
    QVERIFY(design->workingFolderName().isEmpty());
    QVERIFY(!design->workingFolderPathExists());
    // Set up before the refused call, so the count of one further down also shows that the empty
    // path sent no signal.
    QSignalSpy changed(design, &Design::workingFolderPathChanged);

    QVERIFY(!design->setWorkingFolderPath(QString(), true));
    QCOMPARE(logged(QStringLiteral("Failed to set working folder path on design, the path being set is empty.")), 1);

    // Re-pointing changes the path only: nothing is created on disk.
    const QString folder = scratch(QStringLiteral("elsewhere/Alpha"));
    // With the second argument false the path is only noted; with true, as in the other tests, the
    // folder on disk is made or moved.
    QVERIFY(design->setWorkingFolderPath(folder, false, IDesign::UseFolderAsIs, false));
    QCOMPARE(design->workingFolderPath(), folder);
    QCOMPARE(design->workingFolderName(), QStringLiteral("Alpha"));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(changed.count(), 1);
    // A trailing slash names the same folder, so the call succeeds but is no change and sends no
    // second signal.
    QVERIFY(design->setWorkingFolderPath(folder + QLatin1Char('/'), false, IDesign::UseFolderAsIs, false));
    QCOMPARE(changed.count(), 1);
    QString error;
    // The folder exists only as a path so far, so there is nowhere to write the design file.
    QVERIFY(!design->saveDesign(&error));
}

void tst_DesignWorkingFolder::physicalSetCreatesTheFolder()
{
    Design* design = newDesign(QStringLiteral("Alpha"));
    QSignalSpy changed(design, &Design::workingFolderPathChanged);
    QSignalSpy information(design, &Design::designInformationChanged);
    const QString folder = scratch(QStringLiteral("deep/er/Alpha"));
    // Neither the folder nor its parents exist, so all levels are made. Nothing is there to ask
    // about, even though the handling is to prompt.
    QVERIFY(design->setWorkingFolderPath(folder, true, IDesign::PromptForFolderHandling, true, true));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), folder);
    // Other properties may be announced as well, so the count has a lower bound only.
    QVERIFY(information.count() >= 1);
    // Saved once in place, since the folder set flag allows it now.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Alpha.tvd.xml")));

    // The current path again: a missing folder is made anew, nothing is emitted.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(design->setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(changed.count(), 1);
}

void tst_DesignWorkingFolder::folderMovesWithItsContents_data()
{
    QTest::addColumn<QString>("target");
    // The enum travels as an int through the data table and is cast back in the test.
    QTest::addColumn<int>("handling");
    QTest::addColumn<bool>("renamed");
    // The sibling case is also where a design renamed with its folder goes.
    QTest::newRow("sibling folder is renamed") << QStringLiteral("Beta") << int(IDesign::PromptForFolderHandling)
                                               << true;
    QTest::newRow("other parent gets the contents")
        << QStringLiteral("moved/Alpha") << int(IDesign::UseFolderAsIs) << false;
}

// Covers both ways a folder can move. "Beta" has the same parent as "Alpha" and is reached by
// renaming the folder; "moved/Alpha" has another parent and receives the contents. The result on
// disk must be the same.
void tst_DesignWorkingFolder::folderMovesWithItsContents()
{
    QFETCH(QString, target);
    QFETCH(int, handling);
    QFETCH(bool, renamed);
    const QString old_folder = scratch(QStringLiteral("Alpha"));
    Design* design = designIn(QStringLiteral("Alpha"), old_folder);
    QVERIFY(design);
    // A hidden entry is easy to miss when contents are gone over one by one, so the tree has one.
    writeFileWithFolders(old_folder + QStringLiteral("/.hidden/notes.txt"), "keep me\n");
    // Makes the file an item of the design, so the test can see the stored path change with the
    // folder.
    QVERIFY(design->addDesignFile(nativePath(old_folder + QStringLiteral("/src/top.vhd")), QString(), nullptr, false));
    const QStringList before = treeListing(old_folder);
    QSignalSpy freed(design, &Design::freeDesignResources);
    QSignalSpy changed(design, &Design::workingFolderPathChanged);

    const QString new_folder = scratch(target);
    QVERIFY(design->setWorkingFolderPath(new_folder, true, IDesign::ExistingFolderHandling(handling), true, true));
    QCOMPARE(design->workingFolderPath(), new_folder);
    QVERIFY(!QFileInfo::exists(old_folder));
    // The listing of the new folder equals the one of the old, so nothing was lost on the way,
    // hidden entries included.
    QCOMPARE(treeListing(new_folder), before);
    // The design's items follow the folder.
    QVERIFY(design->hasFileAtPath(nativePath(new_folder + QStringLiteral("/src/top.vhd"))));
    QVERIFY(!design->hasFileAtPath(nativePath(old_folder + QStringLiteral("/src/top.vhd"))));
    QCOMPARE(changed.count(), 1);
    // Resources are freed for the rename only; moving the contents to another parent does without
    // it.
    QCOMPARE(freed.count(), renamed ? 1 : 0);
    QCOMPARE(logged(QStringLiteral("Successfully renamed working folder for design \"Alpha\"")), renamed ? 1 : 0);
}

void tst_DesignWorkingFolder::useAsIsKeepsTheTargetsFiles()
{
    const QString old_folder = scratch(QStringLiteral("Alpha"));
    Design* design = designIn(QStringLiteral("Alpha"), old_folder);
    QVERIFY(design);
    const QString target = scratch(QStringLiteral("Shared"));
    // The target holds a file with no counterpart in the design's folder, so the two sets can be
    // joined without replacing anything.
    writeFileWithFolders(target + QStringLiteral("/readme.txt"), "the user's\n");
    QVERIFY(design->setWorkingFolderPath(target, true, IDesign::UseFolderAsIs, false));
    QCOMPARE(readFile(target + QStringLiteral("/readme.txt")), QByteArray("the user's\n"));
    QCOMPARE(readFile(target + QStringLiteral("/src/top.vhd")), QByteArray("entity top is end;\n"));
    // Once the contents are in the shared folder, the old one is gone, just as after a move into
    // an empty place.
    QVERIFY(!QFileInfo::exists(old_folder));
}

// A move into a folder that already holds files goes over every file of
// both: each pass is a long operation that the window names while it lasts.
void tst_DesignWorkingFolder::moveIntoAFolderNamesItsWork()
{
    const QString old_folder = scratch(QStringLiteral("Alpha"));
    Design* design = designIn(QStringLiteral("Alpha"), old_folder);
    QVERIFY(design);
    // Makes unit_0 to unit_19. The last of them is looked for after the move as a sign that the
    // run went through to the end.
    for (int i = 0; i < 20; ++i)
        writeFileWithFolders(old_folder + QStringLiteral("/src/unit_%1.vhd").arg(i), "entity e is end;\n");
    const QString target = scratch(QStringLiteral("Shared"));
    writeFileWithFolders(target + QStringLiteral("/readme.txt"), "the user's\n");
    bool moved = false;
    // Runs the move and gathers the texts shown meanwhile. The result of the move leaves the
    // lambda through the captured variable.
    const QStringList texts = TestSupport::operationTexts(
        [&] { moved = design->setWorkingFolderPath(target, true, IDesign::UseFolderAsIs, false); });
    QVERIFY(moved);
    QCOMPARE(readFile(target + QStringLiteral("/readme.txt")), QByteArray("the user's\n"));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/src/unit_19.vhd")));
    // Compares beginnings only, since a text goes on with details after the part looked for. On a
    // failure the checks print all texts.
    const auto named = [&texts](const QString& start) {
        return std::any_of(texts.cbegin(), texts.cend(), [&start](const QString& text) { return text.startsWith(start); });
    };
    // The look for files the move would replace, the check of the copy and
    // the removal of what was moved.
    QVERIFY2(named(QStringLiteral("Comparing ") + old_folder), qPrintable(texts.join('\n')));
    QVERIFY2(named(QStringLiteral("Checking the copy of ")), qPrintable(texts.join('\n')));
}

void tst_DesignWorkingFolder::refusedChangesTouchNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("handling");
    QTest::addColumn<QString>("reason");
    // The rows come in two groups, emptying first and using as is, because several places are
    // refused under both but for different reasons and targets.
    const int empty = IDesign::EmptyFolderFirst;
    const int as_is = IDesign::UseFolderAsIs;
    QTest::newRow("emptying the current folder") << QStringLiteral("work/Alpha") << empty
                                                 << QStringLiteral("it is the current working folder");
    QTest::newRow("emptying an ancestor") << QStringLiteral("work") << empty
                                          << QStringLiteral("it holds the current working folder");
    QTest::newRow("emptying a folder inside") << QStringLiteral("work/Alpha/src") << empty
                                              << QStringLiteral("it lies inside the current working folder");
    // The link leads to the current working folder under another name. Comparing the path texts
    // would miss this, so the real location has to count.
    QTest::newRow("emptying through a link") << QStringLiteral("link") << empty
                                             << QStringLiteral("it is the current working folder");
    // The reason keeps %1 as a marker, because the rows are built before init makes the scratch
    // folder whose path belongs there.
    QTest::newRow("emptying a folder that cannot be removed")
        << QStringLiteral("home") << empty
        << QStringLiteral("Failed to remove target working folder path at: %1. Refusing to remove %1: it is the "
                          "file-system root, the home folder");
    QTest::newRow("moving into itself through a link") << QStringLiteral("link") << as_is
                                                       << QStringLiteral("it is the current working folder");
    QTest::newRow("moving below itself") << QStringLiteral("work/Alpha/new") << as_is
                                         << QStringLiteral("it lies inside the current working folder");
    // The last part of this path does not exist yet, so the link above it has to be followed to
    // find that it leads into the working folder.
    QTest::newRow("moving below itself through a link") << QStringLiteral("link/new") << as_is
                                                        << QStringLiteral("it lies inside the current working folder");
    QTest::newRow("moving into an ancestor") << QStringLiteral("work") << as_is
                                             << QStringLiteral("it holds the current working folder");
    // Both folders have a src/top.vhd with different content, so joining them would overwrite one
    // of the two.
    QTest::newRow("moving over a file of the target's") << QStringLiteral("clash") << as_is
                                                        << QStringLiteral("which the move would replace.");
    QTest::newRow("refusing a non-empty folder") << QStringLiteral("other") << int(IDesign::RefuseNonEmptyFolder)
                                                 << QStringLiteral("It is left as it is.");
    // No particular reason is expected when the user just closes the box, so the empty text makes
    // the test skip that check.
    QTest::newRow("prompt closed without a choice") << QStringLiteral("other")
                                                    << int(IDesign::PromptForFolderHandling) << QString();
}

void tst_DesignWorkingFolder::refusedChangesTouchNothing()
{
    QFETCH(QString, target);
    QFETCH(int, handling);
    QFETCH(QString, reason);
    const QString folder = scratch(QStringLiteral("work/Alpha"));
    Design* design = designIn(QStringLiteral("Alpha"), folder);
    QVERIFY(design);
    // Lies beside the working folder, inside its parent. Emptying or taking over "work" would show
    // in the listing through this file.
    writeFileWithFolders(scratch(QStringLiteral("work/colleague.txt")), "beside\n");
    writeFileWithFolders(scratch(QStringLiteral("other/Other.tvd.xml")), "design\nv\nl\nOther\n");
    writeFileWithFolders(scratch(QStringLiteral("clash/src/top.vhd")), "the user's own top\n");
    // The first argument is the folder pointed to, the second the name of the link.
    QVERIFY(QFile::link(folder, scratch(QStringLiteral("link"))));
    // The home folder is never removed, so emptying it fails.
    const QByteArray home = qgetenv("HOME");
    // A failed check returns early from the test, so the variable is put back by a guard and not
    // by a last statement. Later tests then see the real home folder.
    const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
    if (target == QLatin1String("home")) {
        writeFileWithFolders(scratch(QStringLiteral("home/notes.txt")), "the user's own notes\n");
        // The home folder is moved into the scratch folder for this row, so the refusal is tried
        // on planted files.
        qputenv("HOME", QFile::encodeName(scratch(QStringLiteral("home"))));
        // One arg call fills both places of %1, giving the full message with the path of the
        // scratch home twice.
        reason = reason.arg(scratch(target));
    }
    // Taken after all files are planted and over the whole scratch folder, so a change in any of
    // the folders would be noticed.
    const QStringList before = treeListing(m_files->path());
    QSignalSpy changed(design, &Design::workingFolderPathChanged);

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    // No reply is queued. The row with the prompt depends on that, as its box is then closed
    // without a choice.
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!design->setWorkingFolderPath(scratch(target), true, IDesign::ExistingFolderHandling(handling)));
    QCOMPARE(treeListing(m_files->path()), before);
    QCOMPARE(design->workingFolderPath(), folder);
    QCOMPARE(changed.count(), 0);
    // Said in the log, and, where the emptying failed, in a box as well
    // (whose text the log records too).
    const bool boxed = answers.askedTitles().contains(QStringLiteral("Folder Not Emptied"));
    QCOMPARE(boxed, target == QLatin1String("home"));
    if (!reason.isEmpty())
        QCOMPARE(logged(reason), boxed ? 2 : 1);
    // Logged once for every kind of refusal, next to the particular reason.
    QCOMPARE(logged(QStringLiteral("Setup of new working folder for design \"Alpha\" failed.")), 1);
}

void tst_DesignWorkingFolder::folderOfADesignThatCannotBeSavedStays_data()
{
    QTest::addColumn<bool>("held"); // another program holds the design file, or the design is read only
    QTest::addColumn<QString>("reason");
    QTest::newRow("held by another program") << true << QStringLiteral("is held by another program");
    QTest::newRow("read only") << false << QStringLiteral("It is in forced read only state.");
}

// A new working folder chosen for the design (Design Properties) takes the
// design file along and saves the design there: while that save cannot
// happen, nothing moves, and the log says why.
void tst_DesignWorkingFolder::folderOfADesignThatCannotBeSavedStays()
{
    QFETCH(bool, held);
    QFETCH(QString, reason);
    const QString folder = scratch(QStringLiteral("work/Alpha"));
    Design* design = openDesignIn(QStringLiteral("Alpha"), folder);
    QVERIFY(design);
    // Declared outside the branch so that the other process keeps its hold until the end of the
    // test, not just until the end of the if.
    TestSupport::ForeignLock other;
    if (held)
        QVERIFY(other.hold(design->designFilePath()));
    else
        design->setForcedReadOnly(true);
    // The hold comes before this listing, so any lock file that belongs to it is already part of
    // the picture.
    const QStringList before = treeListing(m_files->path());

    TestSupport::ScriptedAnswers answers;
    QVERIFY(!design->setWorkingFolderPath(scratch(QStringLiteral("moved/Alpha")), true, IDesign::UseFolderAsIs,
                                          true, true));
    QCOMPARE(treeListing(m_files->path()), before);
    QCOMPARE(design->workingFolderPath(), folder);
    QCOMPARE(logged(QStringLiteral("The working folder of design \"Alpha\" was not moved to")), 1);
    // The move is turned down once for one cause, so the cause appears in a single message.
    QCOMPARE(logged(reason), 1);
}

void tst_DesignWorkingFolder::emptyingIsRefusedWhileADesignIsHeldThere_data()
{
    // The two columns are independent: who has the design open, and whether emptying was asked for
    // directly or picked in the prompt. The four rows are all their combinations.
    QTest::addColumn<bool>("heldByShell");
    QTest::addColumn<bool>("prompted");
    QTest::newRow("empty first, open and modified in this program") << false << false;
    QTest::newRow("empty first, open in a trvtclsh") << true << false;
    QTest::newRow("chosen in the prompt, open and modified in this program") << false << true;
    QTest::newRow("chosen in the prompt, open in a trvtclsh") << true << true;
}

// A target that holds the design file of a design that this program or a
// real trvtclsh holds open is never emptied: nothing in it is deleted, the
// holder keeps the design open, and the log names the design and its holder.
void tst_DesignWorkingFolder::emptyingIsRefusedWhileADesignIsHeldThere()
{
    QFETCH(bool, heldByShell);
    QFETCH(bool, prompted);
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    // Declared before the shell, so it is destroyed after it: the shell's session folder stays in
    // place while the shell may still use it.
    TestSupport::TemporaryFolder shell_session;
    ShellRun::Session shell;
    QString target = scratch(QStringLiteral("Beta"));
    QPointer<Design> living;
    if (heldByShell) {
        // Starts a separate process with a session folder of its own, so the design is truly held
        // from outside this program.
        QVERIFY(shell.start({QStringLiteral("-session_path"), shell_session.path()}));
        shell.command("designs new Beta");
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        // The shell chooses the folder for its design, so the target is replaced by the path it
        // reports.
        target = shell.command("design get wfp");
    } else {
        living = openDesignIn(QStringLiteral("Beta"), target);
        QVERIFY(living);
        // With unsaved changes in the open design, emptying its folder would cost more than the
        // file.
        living->setModificationState(true);
    }
    writeFileWithFolders(target + QStringLiteral("/notes.txt"), "the user's own notes\n");
    const QStringList before = treeListing(target);
    // The setup has saved designs already. Clearing the list here makes the later check for an
    // empty list speak of the refused call only.
    m_parser.written.clear();

    TestSupport::ScriptedAnswers answers;
    if (prompted) {
        DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
        // Button 2 of this prompt is the choice to empty the folder first, the same handling that
        // the rows without a prompt pass directly.
        answers.answerCustomButton(2);
    }
    QVERIFY(!design->setWorkingFolderPath(
        target, true, prompted ? IDesign::PromptForFolderHandling : IDesign::EmptyFolderFirst, false));
    QCOMPARE(treeListing(target), before);
    QCOMPARE(design->workingFolderPath(), scratch(QStringLiteral("Alpha")));
    QVERIFY(QFileInfo::exists(scratch(QStringLiteral("Alpha/Alpha.tvd.xml"))));
    // The wording tells the two holders apart, so the check fails if the wrong one is named.
    const QString holder = heldByShell ? QStringLiteral("which another program holds")
                                       : QStringLiteral("which is open in this program");
    const QString said = QStringLiteral("Beta.tvd.xml is the design file of the design \"Beta\", ") + holder;
    // At least one, as the text may reach the log from the box as well when the choice was made in
    // the prompt.
    QVERIFY(logged(said) >= 1);
    if (prompted) {
        QCOMPARE(answers.askedTitles(), (QStringList{QStringLiteral("Existing Design In Target Directory"),
                                                     QStringLiteral("Folder Not Emptied")}));
        QVERIFY(answers.records().last().question.text.contains(said));
    }
    if (heldByShell) {
        // The shell can still save, which shows that it kept its design and its folder. Ending its
        // input lets it finish, and it must do so with exit code 0.
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        shell.endInput();
        QCOMPARE(shell.finish(), 0);
    } else {
        QVERIFY(DesignManager::instance()->openDesigns().contains(living.data()));
        QVERIFY(living->isModified());
        // The open design was not quietly saved to get it out of the way.
        QVERIFY(m_parser.written.isEmpty());
    }
}

// The blocks build on each other: the design goes from Alpha to Hidden, then Chosen, then
// Occupied, and the last block needs it to be in Occupied. Each block has its own ScriptedAnswers,
// so the titles it compares are only its own.
void tst_DesignWorkingFolder::promptInTheGui()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    const QString occupied = scratch(QStringLiteral("Occupied"));
    writeFileWithFolders(occupied + QStringLiteral("/Other.tvd.xml"), "design\nv\nl\nOther\n");
    const QString hidden_only = scratch(QStringLiteral("Hidden"));
    writeFileWithFolders(hidden_only + QStringLiteral("/.svn/entries"), "x\n");
    const QString chosen = scratch(QStringLiteral("Chosen"));

    {
        // A folder holding only hidden entries counts as empty: no question.
        TestSupport::ScriptedAnswers answers;
        QVERIFY(design->setWorkingFolderPath(hidden_only, true, IDesign::PromptForFolderHandling, false));
        QVERIFY(answers.records().isEmpty());
        // The hidden entry that did not count as content is still kept by the move.
        QVERIFY(QFileInfo::exists(hidden_only + QStringLiteral("/.svn/entries")));
    }
    {
        // Another folder is chosen: it is examined in turn and used.
        TestSupport::ScriptedAnswers answers;
        // Button 3 asks for another folder, and the text reply supplies its path.
        answers.answerCustomButton(3).answerText(chosen);
        QVERIFY(design->setWorkingFolderPath(occupied, true, IDesign::PromptForFolderHandling, false));
        QCOMPARE(answers.askedTitles(),
                 (QStringList{QStringLiteral("Existing Design In Target Directory"),
                              QStringLiteral("Please select a new working folder path for your design:")}));
        QCOMPARE(design->workingFolderPath(), chosen);
        QVERIFY(QFileInfo::exists(occupied + QStringLiteral("/Other.tvd.xml")));
    }
    {
        // Emptying the occupied folder first, once the user saw what goes.
        TestSupport::ScriptedAnswers answers;
        // Button 2 empties the folder, but only after a second question is answered Yes.
        answers.answerCustomButton(2).answerButton(QMessageBox::Yes);
        QVERIFY(design->setWorkingFolderPath(occupied, true, IDesign::PromptForFolderHandling, false));
        QCOMPARE(answers.askedTitles(), (QStringList{QStringLiteral("Existing Design In Target Directory"),
                                                     QStringLiteral("Delete Design Files?")}));
        QVERIFY(!QFileInfo::exists(occupied + QStringLiteral("/Other.tvd.xml")));
        // The design's own source file has come along through every folder so far and arrives
        // after the emptying, so it is not among what was deleted.
        QVERIFY(QFileInfo::exists(occupied + QStringLiteral("/src/top.vhd")));
    }
    {
        // The design's own file counts: the current folder asks too, and an
        // attempt to empty it is refused.
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(2);
        const QStringList before = treeListing(m_files->path());
        QVERIFY(!design->setWorkingFolderPath(occupied, true, IDesign::PromptForFolderHandling, false));
        // There is one title only: the refusal comes before the question that would confirm the
        // deletion.
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Existing Design In Target Directory")});
        QCOMPARE(treeListing(m_files->path()), before);
    }
}

// Without a user to ask, the same handling keeps what is in the target and logs its choice. Two
// targets are tried, as a folder with a design file and one with other files lead to different
// messages.
void tst_DesignWorkingFolder::promptFromTheCommandLine()
{
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    const QString with_design = scratch(QStringLiteral("WithDesign"));
    writeFileWithFolders(with_design + QStringLiteral("/Other.tvd.xml"), "design\nv\nl\nOther\n");
    const QString plain = scratch(QStringLiteral("Plain"));
    writeFileWithFolders(plain + QStringLiteral("/notes.txt"), "notes\n");

    TestSupport::ScriptedAnswers answers;
    QVERIFY(design->setWorkingFolderPath(with_design, true, IDesign::PromptForFolderHandling, false));
    // The two messages differ in "as is." and "as it is.", and neither text contains the other, so
    // each count belongs to one of the moves.
    QCOMPARE(logged(QStringLiteral("will use target directory as is.")), 1);
    QVERIFY(QFileInfo::exists(with_design + QStringLiteral("/Other.tvd.xml")));
    QVERIFY(design->setWorkingFolderPath(plain, true, IDesign::PromptForFolderHandling, false));
    QCOMPARE(logged(QStringLiteral("will use target directory as it is.")), 1);
    QCOMPARE(readFile(plain + QStringLiteral("/notes.txt")), QByteArray("notes\n"));
    // The other design's file moved on as well: after the first move it was part of the working
    // folder, and the second move takes the whole folder.
    QCOMPARE(readFile(plain + QStringLiteral("/Other.tvd.xml")), QByteArray("design\nv\nl\nOther\n"));
    QVERIFY(answers.askedTitles().isEmpty());
}

void tst_DesignWorkingFolder::mergeNeverPicksTheDesignItself()
{
    const QString folder = scratch(QStringLiteral("Alpha"));
    Design* design = designIn(QStringLiteral("Alpha"), folder);
    QVERIFY(design);
    QList<DesignMerger::Request> requests;
    // Returning no design stands for a merge that was given up. The function also keeps the
    // request, so the test can see who was offered as partner.
    DesignMerger::setMergeFunction([&requests](const DesignMerger::Request& request) -> IDesign* {
        requests.append(request);
        return nullptr;
    });

    // Only its own design file in the folder: no partner, the folder stays.
    QVERIFY(design->setWorkingFolderPath(folder, true, IDesign::AutomaticMerge, false));
    // The merge function was not called at all, so the design's own file was passed over while
    // looking for a partner.
    QVERIFY(requests.isEmpty());
    QCOMPARE(logged(QStringLiteral("Could not open existing design in target path to produce a merged design.")), 1);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Alpha.tvd.xml")));

    // With another design beside it, that one is the partner; a design read
    // only for the abandoned merge is released.
    const QString other = nativePath(folder + QStringLiteral("/Other.tvd.xml"));
    writeFileWithFolders(other, "design\nv\nl\nOther\n");
    QVERIFY(design->setWorkingFolderPath(folder, true, IDesign::AutomaticMerge, false));
    QCOMPARE(requests.size(), 1);
    // The cast picks the interface part of the design, so both sides of the comparison have the
    // same pointer type.
    QCOMPARE(requests.first().incoming, static_cast<IDesign*>(design));
    QCOMPARE(requests.first().existingAlias, QStringLiteral("Existing design in target path: ") + other);
    QVERIFY(!requests.first().manual);
    const QStringList design_files =
        QDir(folder).entryList({QStringLiteral("*.tvd.xml")}, QDir::Files);
    // Alpha and Other are both still there; giving up the merge removed neither file.
    QCOMPARE(design_files.size(), 2);
}

void tst_DesignWorkingFolder::abandonedMergeKeepsAnOpenPartner()
{
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    const QString target = scratch(QStringLiteral("Beta"));
    QPointer<Design> partner = openDesignIn(QStringLiteral("Beta"), target);
    QVERIFY(design && partner);
    QPointer<QObject> seen;
    DesignMerger::setMergeFunction([&seen](const DesignMerger::Request& request) -> IDesign* {
        seen = request.existing->objectBase();
        // Answers a manual request by giving up. A request that arrived as an automatic one would
        // get a merged design instead, which would lead the test elsewhere.
        return request.manual ? nullptr : new Design(QStringLiteral("Merged"));
    });

    QVERIFY(design->setWorkingFolderPath(target, true, IDesign::ManualMerge, false));
    // The request holds the very object that is open, not a second design read from the same file.
    QCOMPARE(seen.data(), static_cast<QObject*>(partner.data()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The partner was open before the merge, so giving up must not release it. Pending deletes
    // have just been delivered, so one aimed at it would show here.
    QVERIFY(partner);
    QVERIFY(DesignManager::instance()->openDesigns().contains(partner.data()));
    // Giving up the merge does not stop the change of folder: the design now lives beside its
    // would-be partner.
    QCOMPARE(design->workingFolderPath(), target);
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/Beta.tvd.xml")));
}

void tst_DesignWorkingFolder::mergeWithADesignOpenInAnotherInstance()
{
    QString error;
    // This program needs a socket of its own to exchange messages with the second messenger.
    QVERIFY2(TervalonManager::instance()->bindUdpSocket(&error), qPrintable(error));
    // Declared before the messenger, which keeps a pointer to it, so the handler is destroyed
    // last.
    OtherInstance other;
    // Built on the session path and settings path of this program, so the two can find each other.
    InstanceMessenger messenger(CoreGui::CorvexaApplication::applicationSessionPath(),
                                DesignManager::instance()->localSettingsPath());
    messenger.setRequestHandler(&other);
    QVERIFY2(messenger.bindUdpSocket(&error), qPrintable(error));

    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    const QString target = scratch(QStringLiteral("Beta"));
    const QString partner_file = nativePath(target + QStringLiteral("/Beta.tvd.xml"));
    writeFileWithFolders(partner_file, "design\nv\nl\nBeta\n");
    // Has to be the same text as the path the design code finds, hence the native form.
    other.open = QStringList{partner_file};
    QString merged_with;
    DesignMerger::setMergeFunction([&merged_with](const DesignMerger::Request& request) -> IDesign* {
        // The path is copied while the merge runs, because a design read just for the merge is
        // released once it is given up.
        merged_with = request.existing->designFilePath();
        return nullptr;
    });
    // Reads from earlier tests may still be listed, as init leaves this list alone.
    m_parser.readOptions.clear();

    TestSupport::ScriptedAnswers answers;
    QVERIFY(design->setWorkingFolderPath(target, true, IDesign::AutomaticMerge, false));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Already Open")});
    // The other instance is asked to save and close just this file before it is read here, and
    // then to close itself.
    QCOMPARE(other.savedAndClosed, QStringList{partner_file});
    QCOMPARE(other.closeRequests, 1);
    // The file is read without giving way to the other instance's lock.
    QCOMPARE(m_parser.readOptions, QList<int>{0x1382 | 0x8000});
    QCOMPARE(merged_with, partner_file);
    // Takes the second messenger out again, so later tests do not find an instance that is no
    // longer there.
    messenger.unregisterPort();
}

void tst_DesignWorkingFolder::temporaryFolderOnlyWhenMadeHere()
{
    const QString folder = scratch(QStringLiteral("Alpha"));
    QPointer<Design> design = designIn(QStringLiteral("Alpha"), folder);
    QVERIFY(design);
    // The path follows from the working folder and is given whether or not the folder has been
    // made.
    const QString temp = design->temporaryFolderPath();
    QCOMPARE(temp, nativePath(folder + QStringLiteral("/temp")));

    // A "temp" folder of the user's stays, also when the design closes.
    writeFileWithFolders(temp + QStringLiteral("/mine.txt"), "mine\n");
    // Having nothing to remove counts as success, so true does not mean that the folder is gone.
    QVERIFY(design->clearTemporaryFolder());
    QVERIFY(QFileInfo::exists(temp + QStringLiteral("/mine.txt")));
    QString error;
    // Preparing returns the path of the folder that is already there. That must not turn it into
    // one made by the program, or deleting the design would take the user's file along.
    QVERIFY(DesignTemporaryFolder::prepare(design, &error) == temp);
    delete design.data();
    QVERIFY(QFileInfo::exists(temp + QStringLiteral("/mine.txt")));
    QVERIFY(QDir(temp).removeRecursively());

    // One made by this program goes, and follows the working folder.
    Design* second = designIn(QStringLiteral("Beta"), scratch(QStringLiteral("Beta")));
    QVERIFY(second);
    // Here no such folder exists yet, so it is made by this call and belongs to the program.
    QVERIFY2(!DesignTemporaryFolder::prepare(second, &error).isEmpty(), qPrintable(error));
    writeFileWithFolders(second->temporaryFolderPath() + QStringLiteral("/scratch.bin"), "x");
    QVERIFY(second->setWorkingFolderPath(scratch(QStringLiteral("Gamma")), true, IDesign::UseFolderAsIs, false));
    QVERIFY(QFileInfo::exists(second->temporaryFolderPath()));
    // The folder still counts as the program's own after the move, so clearing removes it together
    // with the file inside.
    QVERIFY(second->clearTemporaryFolder());
    QVERIFY(!QFileInfo::exists(second->temporaryFolderPath()));
    // The design file keeps the name of the design, Beta, though its folder is now called Gamma.
    QVERIFY(QFileInfo::exists(scratch(QStringLiteral("Gamma/Beta.tvd.xml"))));

    // Without a working folder there is no temporary folder to make.
    Design* unplaced = newDesign(QStringLiteral("Delta"));
    QVERIFY(DesignTemporaryFolder::prepare(unplaced, &error).isEmpty());
    QVERIFY(unplaced->clearTemporaryFolder());
}

void tst_DesignWorkingFolder::structureOverviewOption()
{
    const QString overview_name = QStringLiteral("folder_structure_overview.txt");
    const QString option = QStringLiteral("Manage Structure Overview File");
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    // The overview describes the structure, so the test depends on the one registered in
    // initTestCase having been found.
    QVERIFY(design->designStructure());
    const QString overview = nativePath(design->workingFolderPath() + QLatin1Char('/') + overview_name);
    // Cleared to show that switching this option writes the overview only and does not save the
    // design.
    m_parser.written.clear();

    QVERIFY(design->setDesignPropertyValue(option, true));
    const QByteArray text = readFile(overview);
    QVERIFY(text.startsWith("Folder Structure Overview\r\n"));
    // Equal counts mean that each line feed has a carriage return before it, so no line ends
    // differently.
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    QCOMPARE(logged(QStringLiteral("Successfully added structure overview readme to archive.")), 1);
    QVERIFY(m_parser.written.isEmpty());

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    // With the overview also an item of the design, its removal has two sides: the file on disk
    // and the entry in the design.
    QVERIFY(design->addDesignFile(overview, QString(), nullptr, false));
    {
        // " Leave As Is ", and a box closed without a choice, keep the file.
        TestSupport::ScriptedAnswers answers;
        // One reply for two questions: the first switch-off is answered with button 1, the second
        // finds no reply and its box is closed without a choice.
        answers.answerCustomButton(1);
        QVERIFY(design->setDesignPropertyValue(option, false));
        QVERIFY(design->setDesignPropertyValue(option, true));
        QVERIFY(design->setDesignPropertyValue(option, false));
        QCOMPARE(answers.askedTitles().size(), 2);
        QVERIFY(QFileInfo::exists(overview));
    }
    {
        TestSupport::ScriptedAnswers answers;
        // Button 0 removes the file.
        answers.answerCustomButton(0);
        QVERIFY(design->setDesignPropertyValue(option, true));
        QVERIFY(design->setDesignPropertyValue(option, false));
        QVERIFY(!QFileInfo::exists(overview));
        QVERIFY(!design->hasFileAtPath(overview));
        QCOMPARE(logged(QStringLiteral("Successfully cleaned up existing folder structure file \"") + overview), 1);

        // Nothing to remove: nothing asked.
        QVERIFY(design->setDesignPropertyValue(option, true));
        QVERIFY(QFile::remove(overview));
        QVERIFY(design->setDesignPropertyValue(option, false));
        // Still one title, from the removal above. With the file already gone, switching the
        // option off asked nothing more.
        QCOMPARE(answers.askedTitles().size(), 1);
    }
    // From the command line the file goes without a question.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(design->setDesignPropertyValue(option, true));
    QVERIFY(design->setDesignPropertyValue(option, false));
    QVERIFY(!QFileInfo::exists(overview));

    // No working folder on disk: nothing is written.
    Design* unplaced = newDesign(QStringLiteral("Beta"));
    QVERIFY(unplaced->setDesignPropertyValue(option, true));
    // The log is not cleared during the test. The option was switched on five times for the design
    // with a folder: once at first, once in the first block, twice in the second and once from the
    // command line. The unplaced design adds no message.
    QCOMPARE(logged(QStringLiteral("Successfully added structure overview readme")), 5);
}

void tst_DesignWorkingFolder::fileContentOptionsSaveTheDesign()
{
    Design* design = designIn(QStringLiteral("Alpha"), scratch(QStringLiteral("Alpha")));
    QVERIFY(design);
    // Drops the entry left by the save in designIn, so the count starts at zero.
    m_parser.written.clear();
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Export Database To Design File"), true));
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design"), true));
    // Each of the two options changed its value once, and each change wrote the design file once.
    QCOMPARE(m_parser.written.size(), 2);
    // The same value again changes nothing and so saves nothing.
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Export Database To Design File"), true));
    QCOMPARE(m_parser.written.size(), 2);
}

// The moc code for the parser and the test class is included after both, as they are defined in
// this source file.
TRV_TEST_MAIN(tst_DesignWorkingFolder)
#include "tst_designworkingfolder.moc"
