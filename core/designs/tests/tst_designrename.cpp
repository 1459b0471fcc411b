#include <designs/design.h>
#include <items/designproperty.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/foreignlock.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

const char kNameProperty[] = "cvx.filters.Name";

// Writes a design file holding the design's name, and nothing else.
class NameWritingParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    bool parseDesignToFile(IDesign* design, const QString& file_path, const QString&, DesignItems,
                           DesignParserOption, Core::Interfaces::ITask*) override
    {
        QFile file(file_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(design->designName().toUtf8());
        file.close();
        design->setDesignFilePath(file_path);
        return true;
    }
    IDesign* parseDesignFromFile(const QString&, const QString&, DesignItems, DesignParserOption,
                                 Core::Interfaces::ITask*) override
    {
        return nullptr;
    }
    DesignIdParameters extractDesignParametersFromFile(const QString&, Core::Interfaces::ITask*) const override
    {
        return DesignIdParameters();
    }
};

using TestSupport::readFile;

// Every file below folder with its content, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

void renameInView(Design* design, const QString& name)
{
    Core::ObjectManager::setSharedProperty(design, QLatin1String(kNameProperty), name);
}

bool hasLockFile(const QString& design_file)
{
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    return QFileInfo::exists(locker.lockFilePath(design_file));
}

} // namespace

class tst_DesignRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nameFollowsTheViewProperty();
    void setDesignNameSignalsAndRefusals();
    void vendorAndLibraryRefileAndSave();
    void dateModifiedLeavesNoModificationMark();
    void renameWithNoRenamesTheDesignFileInPlace();
    void renameWithYesMovesTheWorkingFolder();
    void cancelledRenameRestoresTheName();
    void renameRefusedWhileTheDesignCannotBeSaved_data();
    void renameRefusedWhileTheDesignCannotBeSaved();
    void renameRefusedByDesignsInTarget_data();
    void renameRefusedByDesignsInTarget();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();

private:
    Design* openDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    NameWritingParser m_parser;
    QList<QPointer<Design>> m_designs;
};

void tst_DesignRename::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
}

void tst_DesignRename::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
}

void tst_DesignRename::cleanup()
{
    for (const QPointer<Design>& design : std::as_const(m_designs)) {
        if (design)
            DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral(".")));
    }
    m_designs.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_files.reset();
}

// An open design in <scratch>/<name>, saved once into <name>.tvd.xml.
Design* tst_DesignRename::openDesign(const QString& name)
{
    auto* design = new Design(name);
    design->setWorkingFolderPath(m_files->filePath(name), true, IDesign::UseFolderAsIs, false);
    QString error;
    if (!design->saveDesign(&error))
        qWarning() << error;
    DesignManager::instance()->addDesign(design, true);
    m_designs.append(design);
    return design;
}

void tst_DesignRename::nameFollowsTheViewProperty()
{
    Design loose(QStringLiteral("Loose"));
    QCOMPARE(loose.designName(), QStringLiteral("Loose"));
    loose.setObjectName(QStringLiteral("Changed"));
    QCOMPARE(loose.designName(), QStringLiteral("Changed"));

    // Attached under a naming policy the name property is the name.
    Design* open = openDesign(QStringLiteral("Open"));
    QCOMPARE(Core::ObjectManager::getSharedProperty(open, QLatin1String(kNameProperty)).value().toString(),
             QStringLiteral("Open"));
    open->setDesignName(QStringLiteral("Renamed"));
    QCOMPARE(Core::ObjectManager::getSharedProperty(open, QLatin1String(kNameProperty)).value().toString(),
             QStringLiteral("Renamed"));
    QCOMPARE(open->objectName(), QStringLiteral("Renamed"));
    // A name set by code is not a rename in the view: nothing is asked.
    TestSupport::ScriptedAnswers answers;
    open->setDesignName(QStringLiteral("Again"));
    QVERIFY(answers.records().isEmpty());
}

void tst_DesignRename::setDesignNameSignalsAndRefusals()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy information(&design, &Design::designInformationChanged);
    QSignalSpy ids(&design, &Design::designIdChanged);
    design.setDesignName(QStringLiteral("Alpha"));
    QCOMPARE(information.count(), 1);
    QCOMPARE(ids.count(), 0);

    design.setDesignName(QStringLiteral("Beta"));
    QCOMPARE(ids.count(), 1);
    QVERIFY(ids.at(0).at(0).toString().contains(QStringLiteral(".beta.")));
    QVERIFY(ids.at(0).at(1).toString().contains(QStringLiteral(".alpha.")));

    // Names that would become paths outside the folder they belong in.
    for (const QString& bad : {QStringLiteral("../evil"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        design.setDesignName(bad);
        QCOMPARE(design.designName(), QStringLiteral("Beta"));
    }
    QCOMPARE(ids.count(), 1);
    QCOMPARE(information.count(), 2);
}

void tst_DesignRename::vendorAndLibraryRefileAndSave()
{
    Design* design = openDesign(QStringLiteral("Gamma"));
    const QString file = design->designFilePath();
    QFile::remove(file);
    QSignalSpy ids(design, &Design::designIdChanged);
    bool written_before_notice = false;
    connect(design, &Design::designInformationChanged, this,
            [&] { written_before_notice = QFileInfo::exists(file); });

    design->setDesignVendor(QStringLiteral("Acme"));
    QVERIFY(QFileInfo::exists(file));
    QFile::remove(file);
    ids.clear();
    design->setDesignVendor(QStringLiteral("Acme"));
    QCOMPARE(ids.count(), 0);
    QVERIFY(!QFileInfo::exists(file));

    design->setDesignLibrary(QStringLiteral("Filters"));
    QCOMPARE(ids.count(), 1);
    QCOMPARE(ids.at(0).at(0).toString(), design->designId(QStringLiteral(".")));
    QVERIFY(ids.at(0).at(1).toString().contains(QStringLiteral(".global.gamma.")));
    QVERIFY(written_before_notice);
    const Core::CorvexaCategory category = DesignManager::instance()->designCategory(design);
    QCOMPARE(category.toString(QStringLiteral(".")), QStringLiteral("Acme.Filters"));
}

void tst_DesignRename::dateModifiedLeavesNoModificationMark()
{
    Design design(QStringLiteral("Delta"));
    design.setModificationState(false, IDesign::NotifyListeners, true);
    QSignalSpy information(&design, &Design::designInformationChanged);
    QSignalSpy values(&design, &Design::designPropertyValueChanged);
    const QDateTime when = QDateTime::currentDateTime().addDays(-3);
    design.setDateModified(when);
    QCOMPARE(design.dateModified().toString(Qt::TextDate), when.toString(Qt::TextDate));
    QVERIFY(!design.containsDesignProperty(QStringLiteral("Date Modified"))->isModified());
    QCOMPARE(information.count(), 0);
    QCOMPARE(values.count(), 0);

    design.setDesignAuthor(QStringLiteral("Ada"));
    QCOMPARE(design.designAuthor(), QStringLiteral("Ada"));
}

void tst_DesignRename::renameWithNoRenamesTheDesignFileInPlace()
{
    Design* design = openDesign(QStringLiteral("Alpha"));
    const QString folder = design->workingFolderPath();
    const QString old_file = design->designFilePath();
    QVERIFY(QFileInfo::exists(old_file));
    QSignalSpy ids(design, &Design::designIdChanged);

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    renameInView(design, QStringLiteral("Beta"));

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Renaming Design")});
    const QString new_file = QDir::toNativeSeparators(folder + QStringLiteral("/Beta.tvd.xml"));
    QCOMPARE(design->designFilePath(), new_file);
    QVERIFY(!QFileInfo::exists(old_file));
    QCOMPARE(readFile(new_file), QByteArray("Beta"));
    QCOMPARE(design->workingFolderPath(), folder);
    QCOMPARE(design->designName(), QStringLiteral("Beta"));
    QCOMPARE(ids.count(), 1);
    QVERIFY(ids.at(0).at(1).toString().contains(QStringLiteral(".alpha.")));
    // The lock the design took at its first save follows its file.
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).isLockedByThisProcess(new_file));
    QVERIFY(!hasLockFile(old_file));

    // The next rename starts from the new name.
    answers.answerButton(QMessageBox::No);
    renameInView(design, QStringLiteral("Gamma"));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Gamma.tvd.xml")));
    QVERIFY(!QFileInfo::exists(new_file));
}

void tst_DesignRename::renameWithYesMovesTheWorkingFolder()
{
    Design* design = openDesign(QStringLiteral("Alpha"));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    renameInView(design, QStringLiteral("Beta"));

    const QString new_folder = QDir::toNativeSeparators(m_files->filePath(QStringLiteral("Beta")));
    QCOMPARE(design->workingFolderPath(), new_folder);
    const QString new_file = new_folder + QDir::separator() + QStringLiteral("Beta.tvd.xml");
    QCOMPARE(design->designFilePath(), new_file);
    QCOMPARE(readFile(new_file), QByteArray("Beta"));
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).isLockedByThisProcess(new_file));
    QCOMPARE(QDir(new_folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("Beta.tvd.xml"), QStringLiteral("Beta.tvd.xml.lck")}));

    // Closed, the design leaves no lock behind.
    DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral(".")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hasLockFile(new_file));
}

void tst_DesignRename::cancelledRenameRestoresTheName()
{
    Design* design = openDesign(QStringLiteral("Alpha"));
    const QMap<QString, QByteArray> before = snapshot(m_files->path());
    QSignalSpy ids(design, &Design::designIdChanged);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        renameInView(design, QStringLiteral("Beta"));
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Renaming Design")});
    }
    QCOMPARE(design->designName(), QStringLiteral("Alpha"));
    QCOMPARE(design->objectName(), QStringLiteral("Alpha"));
    QCOMPARE(snapshot(m_files->path()), before);
    QCOMPARE(ids.count(), 0);

    // A later rename compares with the name before the cancelled one.
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    renameInView(design, QStringLiteral("Beta"));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Renaming Design")});
    QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("Alpha/Beta.tvd.xml"))));
}

void tst_DesignRename::renameRefusedWhileTheDesignCannotBeSaved_data()
{
    QTest::addColumn<bool>("held"); // another program holds the design file, or the design is read only
    QTest::newRow("held by another program") << true;
    QTest::newRow("read only") << false;
}

// The rename would take the design file's name on disk and then save the
// design: while that save cannot happen, nothing is renamed, not even the
// design in memory, and the box says why.
void tst_DesignRename::renameRefusedWhileTheDesignCannotBeSaved()
{
    QFETCH(bool, held);
    Design* design = openDesign(QStringLiteral("Alpha"));
    const QString file = design->designFilePath();
    TestSupport::ForeignLock other;
    if (held)
        QVERIFY(other.hold(file));
    else
        design->setForcedReadOnly(true);
    const QMap<QString, QByteArray> before = snapshot(m_files->path());

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    renameInView(design, QStringLiteral("Beta"));

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Rename Refused")});
    const QString said = answers.records().constFirst().question.text;
    const QString reason = held ? QStringLiteral("is held by another program") : QStringLiteral("It is in forced read only state.");
    for (const QString& part : {QStringLiteral("\"Alpha\" cannot be renamed to \"Beta\""),
                                QStringLiteral("Nothing was renamed."), reason})
        QVERIFY2(said.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + said));
    QCOMPARE(design->designName(), QStringLiteral("Alpha"));
    QCOMPARE(design->designFilePath(), file);
    QCOMPARE(snapshot(m_files->path()), before);
}

void tst_DesignRename::renameRefusedByDesignsInTarget_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refused");
    QTest::newRow("design file in target, Yes") << QStringLiteral("Beta/Other.tvd.xml") << int(QMessageBox::Yes)
                                                << true;
    QTest::newRow("design file in target, No") << QStringLiteral("Beta/Other.tvd.xml") << int(QMessageBox::No)
                                               << true;
    QTest::newRow("design file deeper down") << QStringLiteral("Beta/sub/Other.tvd.xml") << int(QMessageBox::Yes)
                                             << false;
}

void tst_DesignRename::renameRefusedByDesignsInTarget()
{
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(bool, refused);
    Design* design = openDesign(QStringLiteral("Alpha"));
    m_files->writeFile(existing, "other");
    const QMap<QString, QByteArray> before = snapshot(m_files->path());

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    if (!refused)
        answers.answerCustomButton(0); // " Use As Is " for the occupied target folder
    renameInView(design, QStringLiteral("Beta"));

    if (refused) {
        QCOMPARE(answers.askedTitles(),
                 (QStringList{QStringLiteral("Renaming Design"), QStringLiteral("Existing Design In Target Directory")}));
        QCOMPARE(design->designName(), QStringLiteral("Alpha"));
        QCOMPARE(snapshot(m_files->path()), before);
    } else {
        QCOMPARE(design->designName(), QStringLiteral("Beta"));
        QCOMPARE(readFile(m_files->filePath(existing)), QByteArray("other"));
        QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("Beta/Beta.tvd.xml"))));
    }
}

void tst_DesignRename::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << QStringLiteral("../Evil");
    QTest::newRow("separator") << QStringLiteral("sub/Evil");
    QTest::newRow("backslash") << QStringLiteral("sub\\Evil");
    QTest::newRow("parent") << QStringLiteral("..");
}

void tst_DesignRename::unsafeNamesAreRefused()
{
    QFETCH(QString, name);
    Design* design = openDesign(QStringLiteral("Alpha"));
    const QMap<QString, QByteArray> before = snapshot(m_files->path());
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    renameInView(design, name);
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Invalid Design Name")});
    QCOMPARE(design->designName(), QStringLiteral("Alpha"));
    QCOMPARE(snapshot(m_files->path()), before);
    QCOMPARE(QDir(m_files->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Alpha")});
}

TRV_TEST_MAIN(tst_DesignRename)
#include "tst_designrename.moc"
