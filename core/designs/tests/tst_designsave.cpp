/*
 * Checks how a Design behaves around its design file: writing it, refusing or failing to write it,
 * closing without one, and reacting when it is changed or removed from outside. Designs are saved
 * through StubParser, which is registered once and shared by the tests, so init puts its switches
 * back and makes a fresh scratch folder before each test. Tests start in command line mode; those
 * that need questions switch to graphical mode and queue replies in ScriptedAnswers. Outcomes are
 * read from the files on disk, the state of the design and the log messages gathered in m_logged.
 */
#include <designs/design.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/foreignlock.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPointer>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// Writes a design file as three lines (vendor, library, name) and reads the
// identity back, or fails every write when told to.
class StubParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    bool failWrites = false;
    // Counts the calls that ask for a design to be read, so a test can tell whether a reload has
    // happened yet.
    int reads = 0;

    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    bool parseDesignToFile(IDesign* design, const QString& file_path, const QString&, DesignItems,
                           DesignParserOption, Core::Interfaces::ITask*) override
    {
        // Tested before the file is opened: Truncate would empty the old file, and a failed save
        // has to leave its bytes alone.
        if (failWrites)
            return false;
        QFile file(file_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(identity(design->designVendor(), design->designLibrary(), design->designName()));
        // Closed before the path is handed to the design, so the content is on disk by the time
        // anything reacts to the new path.
        file.close();
        design->setDesignFilePath(file_path);
        return true;
    }
    // Only counts the attempt and hands back no design, so a reload can be observed here but does
    // not produce a replacement.
    IDesign* parseDesignFromFile(const QString&, const QString&, DesignItems, DesignParserOption,
                                 Core::Interfaces::ITask*) override
    {
        ++reads;
        return nullptr;
    }
    DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                       Core::Interfaces::ITask*) const override
    {
        QFile file(file_path);
        DesignIdParameters parameters;
        if (!file.open(QIODevice::ReadOnly))
            return parameters;
        // The closing newline adds an empty last part: "design\nv\nl\nAlpha\n" splits into five
        // parts, with the name at index 3.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Content that is not a design file yields empty parameters, not an error. "not a design
        // file" splits into one part and is turned away by the size test.
        if (lines.size() < 4 || lines.first() != QLatin1String("design"))
            return parameters;
        parameters.vendor = lines.at(1);
        parameters.library = lines.at(2);
        parameters.name = lines.at(3);
        return parameters;
    }

    // The tests use the same function to plant files and to state the expected bytes, so a planted
    // file matches what a save would write for that identity.
    static QByteArray identity(const QString& vendor, const QString& library, const QString& name)
    {
        // The three values go in with one arg call, which replaces the markers in a single pass,
        // so a "%1" inside a name is not replaced again.
        return QStringLiteral("design\n%1\n%2\n%3\n").arg(vendor, library, name).toUtf8();
    }
};

// Replaces the whole file, as another program would. A failed open marks the test as failed but
// returns from this helper only; the calling test runs on. The file is closed when the helper
// returns.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

using TestSupport::readFile;

// Counts messages that contain the part, case-sensitively. A message containing it twice still
// counts once.
int countLogged(const QStringList& messages, const QString& part)
{
    return int(messages.filter(part).size());
}

} // namespace

class tst_DesignSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveRemovesOnlyThisDesignsStaleFiles();
    void failedSaveLeavesTheFileAndReportsIt();
    void closingWithoutDesignFileSavesOrStaysOpen();
    void externalChangesAreNoticed();
    void changedDesignFileIsNeverOverwrittenUnasked();
    void fileHeldByTheProgramThatChangedItIsNotOffered();
    void reloadRunsAfterTheHandlerReturns();
    void removedFileClosesTheDesignWhenAsked();

private:
    // The caller owns the returned design. It has no parent, so each test holds it in a smart
    // pointer, deletes it, or expects it to be closed.
    Design* savedDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    // Made anew by init and dropped by cleanup, so file names can be reused from test to test
    // without meeting old files.
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    // Registered by address, so the same object serves the designs of all tests. What one test
    // sets here stays set until init runs.
    StubParser m_parser;
    QStringList m_logged;
};

void tst_DesignSave::initTestCase()
{
    // Set before the design manager is first asked for here, so the run works with the session
    // folder made for it.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    // The settings object lives until the end of the function and writes its values out then at
    // the latest, before the first test makes a design.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
    // Keeps the text alone and drops the message type, so the tests match on wording. Passing this
    // as context ends the connection together with the test object.
    connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
            [this](const QString&, Logging::Logger::MessageType, const QString& message, bool) {
                m_logged.append(message);
            });
}

void tst_DesignSave::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_parser.failWrites = false;
    m_parser.reads = 0;
    m_logged.clear();
    // Command line mode is the starting point, so a test that says nothing about the mode runs
    // without questions.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
}

void tst_DesignSave::cleanup()
{
    // Objects released with deleteLater go away only when this event is delivered. That happens
    // before the scratch folder is removed, so no such design outlives its files.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_files.reset();
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
}

// A design with a working folder in the scratch folder, saved once.
Design* tst_DesignSave::savedDesign(const QString& name)
{
    auto* design = new Design(name);
    design->setWorkingFolderPath(m_files->filePath(name), true, IDesign::UseFolderAsIs, false);
    QString error;
    // A failed save is only printed and the design is returned anyway. Tests that depend on the
    // file therefore check its path or content themselves.
    if (!design->saveDesign(&error))
        qWarning() << error;
    return design;
}

// Several files that look like design files lie in one folder. A save may remove just the one that
// was this design's own file before, judged by more than its suffix or its content.
void tst_DesignSave::saveRemovesOnlyThisDesignsStaleFiles()
{
    const QString folder = m_files->filePath(QStringLiteral("Alpha"));
    QVERIFY(QDir().mkpath(folder));
    Design design(QStringLiteral("Alpha"));
    QVERIFY(design.setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false));
    // The upper-case suffix checks that the old file is recognised although the parser names its
    // suffix in lower case.
    const QString own_stale = folder + QStringLiteral("/Alpha_old.TVD.XML");
    const QString copy = folder + QStringLiteral("/Alpha copy.tvd.xml");
    const QString other = folder + QStringLiteral("/Beta.tvd.xml");
    const QString unreadable = folder + QStringLiteral("/notes.tvd.xml");
    writeFile(own_stale, StubParser::identity(design.designVendor(), design.designLibrary(), QStringLiteral("Alpha")));
    // A copy of this design the user saved beside it: never this design's
    // own file, so never stale.
    writeFile(copy, StubParser::identity(design.designVendor(), design.designLibrary(), QStringLiteral("Alpha")));
    // The design was opened from its old file, which then lost its place.
    design.setDesignFilePath(own_stale);
    // Moving the path away makes Alpha_old a former file of this design. It holds the same bytes
    // as "Alpha copy", so having been the design's file is the only thing besides the name that
    // tells the two apart.
    design.setDesignFilePath(folder + QStringLiteral("/Alpha.tvd.xml"));
    writeFile(other, StubParser::identity(design.designVendor(), design.designLibrary(), QStringLiteral("Beta")));
    writeFile(unreadable, "not a design file");
    // Set so that the later check for a cleared flag proves that the save cleared it.
    design.setModificationState(true);

    QString error;
    QVERIFY2(design.saveDesign(&error), qPrintable(error));
    const QString target = folder + QStringLiteral("/Alpha.tvd.xml");
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(design.designFilePath(), QDir::toNativeSeparators(target));
    QVERIFY(!design.isModified());
    QVERIFY(!QFileInfo::exists(own_stale));
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(QFileInfo::exists(other));
    QCOMPARE(readFile(unreadable), QByteArray("not a design file"));
    // The path is part of the searched text, so the single message has to be about the old file
    // and not about one of its neighbours.
    QCOMPARE(countLogged(m_logged, QStringLiteral("Successfully cleaned up existing design file \"") + own_stale), 1);

    // A second save writes the same file and removes nothing else.
    QVERIFY(design.saveDesign(&error));
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(copy));
}

void tst_DesignSave::failedSaveLeavesTheFileAndReportsIt()
{
    std::unique_ptr<Design> design(savedDesign(QStringLiteral("Gamma")));
    const QString path = design->designFilePath();
    const QByteArray before = readFile(path);
    // Without this check an unsaved file would read as empty both times, and the comparison after
    // the failed save would pass for nothing.
    QVERIFY(!before.isEmpty());
    design->setModificationState(true);
    // Switched on only after savedDesign has written the file, so there is a good earlier version
    // to lose.
    m_parser.failWrites = true;
    QString error;
    QVERIFY(!design->saveDesign(&error));
    // A parser that keeps no errors is said to have given no reason.
    QCOMPARE(error, QStringLiteral("Failed to save design \"Gamma\" to design file: ") + path
                        + QStringLiteral(". The design parser gave no reason."));
    // After the failure the bytes, the modified flag and the path are as before, so the same save
    // can be tried again.
    QCOMPARE(readFile(path), before);
    QVERIFY(design->isModified());
    QCOMPARE(design->designFilePath(), path);
}

void tst_DesignSave::closingWithoutDesignFileSavesOrStaysOpen()
{
    // Command line: a modified design without a design file is saved into
    // its working folder, then closed.
    QPointer<Design> design = new Design(QStringLiteral("Delta"));
    QVERIFY(design->setWorkingFolderPath(m_files->filePath(QStringLiteral("Delta")), true, IDesign::UseFolderAsIs,
                                         false));
    design->setModificationState(true);
    // The starting condition of the case: with a path already set, the close would not have to
    // find a place for the file.
    QVERIFY(design->designFilePath().isEmpty());
    QVERIFY(design->closeDesign(true, false, false, nullptr));
    QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("Delta/Delta.tvd.xml"))));
    // Closing releases the design through a deferred delete. Delivering it here lets the QPointer
    // turn null, which is how the test sees that the design is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design);

    // A failed save keeps the design open, even when the caller did not ask
    // to abort, and says why.
    design = new Design(QStringLiteral("Epsilon"));
    QVERIFY(design->setWorkingFolderPath(m_files->filePath(QStringLiteral("Epsilon")), true, IDesign::UseFolderAsIs,
                                         false));
    design->setModificationState(true);
    m_parser.failWrites = true;
    QString error;
    QVERIFY(!design->closeDesign(true, true, false, &error));
    QVERIFY(error.startsWith(QStringLiteral("Failed to save design \"Epsilon\"")));
    // The same close with the third argument true is refused as well, but the reason now speaks of
    // closing and not only of the failed save.
    QVERIFY(!design->closeDesign(true, true, true, &error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot save design \"Epsilon\" while closing it.")));
    // Delivers pending deletes once more: had a refused close scheduled one, the QPointer would be
    // null on the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(design);
    QVERIFY(design->isModified());

    // GUI: the user is asked; Discard closes without a file.
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Replies are used in the order queued. The parser is still set to fail, so the first close,
    // answered Save, cannot succeed and the design stays for the second, answered Discard.
    answers.answerButton(QMessageBox::Save).answerButton(QMessageBox::Discard);
    QVERIFY(!design->closeDesign(true, false, false, nullptr));
    QVERIFY(design->closeDesign(true, false, false, nullptr));
    QCOMPARE(answers.askedTitles(), QStringList({QStringLiteral("Save Design?"), QStringLiteral("Save Design?")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design);
    QVERIFY(!QFileInfo::exists(m_files->filePath(QStringLiteral("Epsilon/Epsilon.tvd.xml"))));
}

void tst_DesignSave::externalChangesAreNoticed()
{
    std::unique_ptr<Design> design(savedDesign(QStringLiteral("Zeta")));
    const QString path = design->designFilePath();
    QVERIFY(!path.isEmpty());
    design->setDesignFileChangeMonitoringEnabled(true);

    // The design's own save is not an external change.
    design->setModificationState(true);
    QVERIFY(design->saveDesign());
    // That something does not happen cannot be polled for, so the test runs the event loop for a
    // while to let a late change notice arrive.
    QTest::qWait(200);
    QVERIFY(!design->isModified());

    writeFile(path, "changed by another program");
    // The notice comes through the event loop, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(design->isModified());
    QTRY_COMPARE(countLogged(m_logged, QStringLiteral("Design file of design ")
                                           + design->designId(QStringLiteral("."))
                                           + QStringLiteral(" has been modified extenally.")),
                 1);

    // Changes are ignored while monitoring is off.
    design->setModificationState(false);
    // Turned off before the file is written, with the modified flag already cleared, so a flag set
    // afterwards could only come from this write.
    design->setDesignFileChangeMonitoringEnabled(false);
    writeFile(path, "changed again");
    QTest::qWait(200);
    QVERIFY(!design->isModified());

    design->setDesignFileChangeMonitoringEnabled(true);
    QVERIFY(QFile::remove(path));
    QTRY_COMPARE(countLogged(m_logged, QStringLiteral(" has been removed externally.")), 1);
    QVERIFY(design->isModified());
}

// Another program (a second workbench that broke the lock, a version-control
// update, an editor) changed the design file after the design read it.
void tst_DesignSave::changedDesignFileIsNeverOverwrittenUnasked()
{
    std::unique_ptr<Design> design(savedDesign(QStringLiteral("Iota")));
    const QString path = design->designFilePath();
    // The design holds the file as the design file reader leaves it.
    design->setProperty(Interfaces::DesignFileFingerprintProperty, Design::designFileFingerprint(readFile(path)));
    design->setModificationState(true);
    QString error;
    // With a fingerprint that matches the file, a save goes through without objection. This is the
    // counterpart to the refusals that follow.
    QVERIFY2(design->saveDesign(&error), qPrintable(error));

    // Splits into three parts, too few for the parser to find an identity. The refusal thus rests
    // on changed bytes, not on the file naming another design.
    const QByteArray theirs = "design\nupdated by svn\n";
    writeFile(path, theirs);
    design->setModificationState(true);

    // Command line: refused with the reason, the file keeps the other change.
    QVERIFY(!design->saveDesign(&error));
    QVERIFY2(error.startsWith(QStringLiteral("Not saving design \"Iota\": its design file ") + path
                              + QStringLiteral(" was changed by another program since the design was opened or "
                                               "last saved")),
             qPrintable(error));
    QCOMPARE(readFile(path), theirs);
    QVERIFY(design->isModified());

    // GUI: asked; Cancel keeps the other change, Save overwrites it once a
    // copy of it is kept, which the question and the log name.
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel).answerButton(QMessageBox::Save);
    QVERIFY(!design->saveDesign(&error));
    QCOMPARE(readFile(path), theirs);
    // Cancelling leaves no copy behind; one is made only when the file is about to be overwritten.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak")));
    QVERIFY(design->isModified());
    // Emptied so that the note about the kept copy is counted for the overwriting save alone.
    m_logged.clear();
    QVERIFY(design->saveDesign(&error));
    QCOMPARE(answers.askedTitles(), QStringList({QStringLiteral("Design File Changed On Disk"),
                                                 QStringLiteral("Design File Changed On Disk")}));
    QVERIFY2(answers.records().constLast().question.informativeText.contains(
                 QStringLiteral("a copy of the other program's version is kept at ") + path + QStringLiteral(".bak")),
             qPrintable(answers.records().constLast().question.informativeText));
    QCOMPARE(readFile(path), StubParser::identity(design->designVendor(), design->designLibrary(),
                                                  QStringLiteral("Iota")));
    QCOMPARE(readFile(path + QStringLiteral(".bak")), theirs);
    QCOMPARE(countLogged(m_logged, Core::FileBackup::keptCopyNote(path, path + QStringLiteral(".bak"))), 1);
    QVERIFY(!design->isModified());

    // No copy can be kept beside the file (its name would be too long):
    // nothing is written over.
    std::unique_ptr<Design> longer(savedDesign(QString(245, QLatin1Char('l'))));
    // The name has 245 letters; ".tvd.xml" brings it to 253 characters and ".bak" to 257. Common
    // file systems allow 255 bytes, so the design file fits and its copy does not.
    const QString long_path = longer->designFilePath();
    QVERIFY2(QFileInfo::exists(long_path), qPrintable(long_path));
    longer->setProperty(Interfaces::DesignFileFingerprintProperty,
                        Design::designFileFingerprint(readFile(long_path)));
    writeFile(long_path, theirs);
    longer->setModificationState(true);
    answers.answerButton(QMessageBox::Save);
    QVERIFY(!longer->saveDesign(&error));
    QVERIFY2(error.contains(QStringLiteral("could not be kept")), qPrintable(error));
    // The answers object still holds the two titles from Iota, so mid(2) skips them. Of the two
    // that remain, the first is the question answered Save and the second tells of the failure,
    // with the same text as the returned error.
    QCOMPARE(answers.askedTitles().mid(2), QStringList({QStringLiteral("Design File Changed On Disk"),
                                                        QStringLiteral("Design File Changed On Disk")}));
    QCOMPARE(answers.records().constLast().question.text, error);
    QCOMPARE(readFile(long_path), theirs);
    QVERIFY(longer->isModified());

    // Opened with the changes kept in a recovery copy: once they are saved,
    // the copy goes.
    const QString recovery = m_files->filePath(QStringLiteral("Iota/Iota.tvd.xml.recovery.xml"));
    writeFile(recovery, "kept changes");
    // The design learns of the copy through this property alone; the content of the copy plays no
    // part in the test.
    design->setProperty(Interfaces::DesignRecoveryCopyProperty, recovery);
    design->setModificationState(true);
    QVERIFY(design->saveDesign(&error));
    QVERIFY(!QFileInfo::exists(recovery));
}

// A second workbench broke this design's lock, opened the design, saved its
// change and holds the file now: a save cannot happen, so none is offered;
// the answer says who holds the file, in the window and in the refusal.
void tst_DesignSave::fileHeldByTheProgramThatChangedItIsNotOffered()
{
    std::unique_ptr<Design> design(savedDesign(QStringLiteral("Kappa")));
    const QString path = design->designFilePath();
    design->setProperty(Interfaces::DesignFileFingerprintProperty, Design::designFileFingerprint(readFile(path)));
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    // Saving leaves the file locked by this process. The test needs that as its start, since the
    // next step takes the lock away.
    QVERIFY(locker.isLockedByThisProcess(path));

    TestSupport::ForeignLock other;
    QVERIFY(other.hold(path));
    const QByteArray theirs = "design\nsaved by the other workbench\n";
    // Read after the other process has taken the file, so the later comparison shows that the
    // refused save left the foreign lock as it was.
    const QByteArray lock = readFile(locker.lockFilePath(path));
    writeFile(path, theirs);
    design->setModificationState(true);

    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Queued as bait: the reply must still be pending at the end, which proves that the window
    // offered no choice to save.
    answers.answerButton(QMessageBox::Save);
    QString error;
    QVERIFY(!design->saveDesign(&error));
    QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Design File Held By Another Program")));
    const Core::Question shown = answers.records().constFirst().question;
    QVERIFY(shown.isNotice());
    QCOMPARE(shown.text, error);
    for (const QString& part : {path, QStringLiteral("that program holds the file now"),
                                QStringLiteral("Locked by user: ada"),
                                QStringLiteral("Process id: %1").arg(other.pid())})
        QVERIFY2(error.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + error));
    QCOMPARE(answers.pendingAnswers(), 1);
    QCOMPARE(readFile(path), theirs);
    QCOMPARE(readFile(locker.lockFilePath(path)), lock);
    QVERIFY(design->isModified());

    // Nobody to ask: the same refusal.
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    // Kept in a second string so that the command line refusal can be compared word for word with
    // the one shown in the window.
    QString refused;
    QVERIFY(!design->saveDesign(&refused));
    QCOMPARE(refused, error);
    QCOMPARE(readFile(path), theirs);
}

void tst_DesignSave::reloadRunsAfterTheHandlerReturns()
{
    QPointer<Design> design = savedDesign(QStringLiteral("Eta"));
    const QString path = design->designFilePath();
    design->setDesignFileChangeMonitoringEnabled(true);
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    // A direct call runs the handler to its end before invokeMethod returns, so the count checked
    // next is the one at the moment the handler is done.
    QVERIFY(QMetaObject::invokeMethod(design, "handleDesignFilePathChanged", Qt::DirectConnection,
                                      Q_ARG(QString, path)));
    QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Design File Modified")));
    QCOMPARE(m_parser.reads, 0);
    // The reload waits in the event loop, which this check runs until the parser has been asked
    // once.
    QTRY_COMPARE(m_parser.reads, 1);
    delete design.data();
}

void tst_DesignSave::removedFileClosesTheDesignWhenAsked()
{
    QPointer<Design> design = savedDesign(QStringLiteral("Theta"));
    const QString path = design->designFilePath();
    design->setDesignFileChangeMonitoringEnabled(true);
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Two replies for three calls of the handler: No for the first, none for the foreign path, Yes
    // for the last.
    answers.answerButton(QMessageBox::No).answerButton(QMessageBox::Yes);
    QVERIFY(QFile::remove(path));
    // The answer No keeps the design, marked modified so a save writes it back.
    QVERIFY(QMetaObject::invokeMethod(design, "handleDesignFilePathChanged", Qt::DirectConnection,
                                      Q_ARG(QString, path)));
    QVERIFY(design->isModified());
    // A notification for another path is ignored.
    QVERIFY(QMetaObject::invokeMethod(design, "handleDesignFilePathChanged", Qt::DirectConnection,
                                      Q_ARG(QString, path + QStringLiteral(".other"))));
    // One reply is still waiting, so the call with the other path asked nothing.
    QCOMPARE(answers.pendingAnswers(), 1);
    QVERIFY(QMetaObject::invokeMethod(design, "handleDesignFilePathChanged", Qt::DirectConnection,
                                      Q_ARG(QString, path)));
    QCOMPARE(answers.askedTitles(),
             QStringList({QStringLiteral("Design File Removed"), QStringLiteral("Design File Removed")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design);
}

// The classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included after them.
TRV_TEST_MAIN(tst_DesignSave)
#include "tst_designsave.moc"
