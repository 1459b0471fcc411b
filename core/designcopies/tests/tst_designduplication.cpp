#include <designcopies/designduplicationwidget.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structureeditor/designnodeselectionwidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <widgets/designitemflagswidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

using TestSupport::nativePath;

// An open design "source" in <scratch>/work with one file in its working
// folder and one outside it; its structure's repository is <scratch>/repo.
class tst_DesignDuplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensForTheDesign();
    void copies_data();
    void copies();
    void refusedTargets_data();
    void refusedTargets();
    void copyWithoutWorkingFolder();
    void linksAreCopiedAsMade();
    void closedDesignIsNotUsed();

private:
    QString path(const QString& relative) const { return nativePath(m_files->filePath(relative)); }
    static QLineEdit* nameEditor(DesignDuplicationWidget& dialog)
    {
        return dialog.findChild<QWidget*>(QStringLiteral("widgetDesignNameHolder"))->findChild<QLineEdit*>();
    }
    IDesign* openCopy(const QString& name) const
    {
        for (IDesign* open : DesignManager::instance()->openDesigns()) {
            if (open->designName() == name)
                return open;
        }
        return nullptr;
    }
    QStringList filePaths(IDesign* design) const
    {
        QStringList paths;
        for (DesignFile* file : design->designFiles(QString(), false, true))
            paths.append(QDir(m_files->path()).relativeFilePath(file->actualFilePath()));
        paths.sort();
        return paths;
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QPointer<QObject> m_source;
};

void tst_DesignDuplication::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
             qPrintable(error));
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    // Copies are saved through the standard design parser.
    QVERIFY(TestSupport::loadDesignParsers());
}

void tst_DesignDuplication::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    DesignStructure* structure = TestSupport::newStructure(QStringLiteral("dup"), {{"HDL", "hdl"}, {"Other", "misc"}},
                                                           {{"text/x-items-vhdl", "Sources::VHDL", "HDL"}});
    structure->setDefaultDesignRepository(path(QStringLiteral("repo")));
    QVERIFY(TestSupport::registerStructure(structure));
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/DuplicationWidget"));

    QObject* object = Core::CorvexaCoreApplication::objectManager()->createInstance(Design::staticInstanceFactoryInfo());
    auto* source = qobject_cast<Design*>(object);
    QVERIFY(source);
    m_source = object;
    source->setDesignName(QStringLiteral("source"));
    source->setDesignStructureID(QStringLiteral("dup"));
    QVERIFY(source->setWorkingFolderPath(path(QStringLiteral("work")), true, IDesign::UseFolderAsIs, false));
    m_files->writeFile(QStringLiteral("work/hdl/in.vhd"), "inside");
    m_files->writeFile(QStringLiteral("work/source.tvd.xml"), "not really");
    m_files->writeFile(QStringLiteral("work/source.tvd.xml.lck"), "lock");
    m_files->writeFile(QStringLiteral("ext/out.vhd"), "outside");
    QString error;
    QVERIFY2(source->addDesignFile(path(QStringLiteral("work/hdl/in.vhd")), QString(), &error), qPrintable(error));
    QVERIFY2(source->addDesignFile(path(QStringLiteral("ext/out.vhd")), QString(), &error), qPrintable(error));
    QVERIFY(source->addDesignProperty(QStringLiteral("Clock"), QStringLiteral("1"), &error));
    QVERIFY(DesignManager::instance()->addDesign(source, true));
}

void tst_DesignDuplication::cleanup()
{
    for (const QString& id : DesignManager::instance()->openDesignIds())
        DesignManager::instance()->closeOpenDesign(id, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_source.data();
    DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("dup"));
    m_files.reset();
}

void tst_DesignDuplication::opensForTheDesign()
{
    auto* source = qobject_cast<Design*>(m_source.data());
    DesignDuplicationWidget dialog(source);
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDesignNames"))->currentText(),
             source->designId(QStringLiteral(".")));
    QCOMPARE(nameEditor(dialog)->text(), QStringLiteral("Copy_of_source"));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtTargetFolder"))->text(),
             path(QStringLiteral("repo/Copy_of_source")));
    nameEditor(dialog)->setText(QStringLiteral("second"));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtTargetFolder"))->text(), path(QStringLiteral("repo/second")));
    QVERIFY(dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxWorkingFolder"))->isChecked());
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkUpdateReferences"))->isChecked());
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("widgetProgressInfo"))->isHidden());
    auto* nodes = dialog.findChild<DesignNodeSelectionWidget*>();
    QVERIFY(nodes->isEnabled());
    QCOMPARE(nodes->selectedNodes(), QStringList(QStringLiteral("HDL")));
    // Without "Design Files" the node tree has nothing to choose.
    auto* top = dialog.findChild<QWidget*>(QStringLiteral("widgetItemFlagsHolderTop"))->findChild<DesignItemFlagsWidget*>();
    for (QCheckBox* box : top->findChildren<QCheckBox*>()) {
        if (box->text() == QLatin1String("Design Files"))
            box->click();
    }
    QVERIFY(!nodes->isEnabled());

    // A design that is not open leaves nothing to copy.
    Design closed(QStringLiteral("closed"), QStringLiteral("dup"));
    DesignDuplicationWidget invalid(&closed);
    QCOMPARE(nameEditor(invalid)->text(), QStringLiteral("Invalid_Design"));
    QVERIFY(!invalid.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->isEnabled());
}

void tst_DesignDuplication::copies_data()
{
    QTest::addColumn<bool>("copyFolder");
    QTest::addColumn<bool>("updateReferences");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("folder and references") << true << true << QStringList({"ext/out.vhd", "repo/copy/hdl/in.vhd"});
    QTest::newRow("folder, old references") << true << false << QStringList({"ext/out.vhd", "work/hdl/in.vhd"});
    QTest::newRow("no folder") << false << true << QStringList({"ext/out.vhd", "work/hdl/in.vhd"});
}

void tst_DesignDuplication::copies()
{
    QFETCH(bool, copyFolder);
    QFETCH(bool, updateReferences);
    QVERIFY(!TestSupport::installStandInProgram(QStringLiteral("7za"),
                                                 QByteArray("#!/bin/sh\nexec /usr/bin/7za \"$@\"\n"))
                 .isEmpty());
    auto* source = qobject_cast<Design*>(m_source.data());
    DesignDuplicationWidget dialog(source);
    nameEditor(dialog)->setText(QStringLiteral("copy"));
    dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxWorkingFolder"))->setChecked(copyFolder);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkUpdateReferences"))->setChecked(updateReferences);
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();

    QVERIFY2(dialog.duplicationTask()->result() == Core::Interfaces::ITask::TaskSuccessful,
             qPrintable(dialog.duplicationTask()->logText()));
    // Registered like every long operation, and its progress on show.
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->isRegistered(dialog.duplicationTask()));
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("widgetProgressInfo"))->isHidden());
    IDesign* copy = openCopy(QStringLiteral("copy"));
    QVERIFY(copy);
    QCOMPARE(copy->workingFolderPath(), path(QStringLiteral("repo/copy")));
    QFETCH(QStringList, files);
    QCOMPARE(filePaths(copy), files);
    QVERIFY(copy->containsDesignProperty(QStringLiteral("Clock")));
    QVERIFY(!source->isBusy());
    // The copy's folder holds the copied contents and the copy's own design
    // file, never the source's design file or lock.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("repo/copy/hdl/in.vhd"))), copyFolder);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("repo/copy/source.tvd.xml"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("repo/copy/copy.tvd.xml"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("repo/copy/source.tvd.xml.lck"))));
    // The copy holds its own file from its first save, as an opened design does.
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck"))
                .isLockedByThisProcess(path(QStringLiteral("repo/copy/copy.tvd.xml"))));
    QCOMPARE(TestSupport::readFile(path(QStringLiteral("work/source.tvd.xml"))), QByteArray("not really"));
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Designs/DuplicationWidget/copy_working_folder")).toBool(), copyFolder);
}

// Make Copy Of Design of a design whose build folder is a link the user
// made to a folder elsewhere, and whose working folder holds a relative link:
// the copy holds the same links, each pointing where the original points.
void tst_DesignDuplication::linksAreCopiedAsMade()
{
    QVERIFY(!TestSupport::installStandInProgram(QStringLiteral("7za"),
                                                 QByteArray("#!/bin/sh\nexec /usr/bin/7za \"$@\"\n"))
                 .isEmpty());
    const QString builds = m_files->writeFile(QStringLiteral("fast_disk/builds/old.log"), "an earlier build");
    const QString build_folder = QFileInfo(builds).absolutePath();
    QVERIFY(QFile::link(build_folder, path(QStringLiteral("work/build"))));
    QVERIFY(QFile::link(QStringLiteral("hdl/in.vhd"), path(QStringLiteral("work/top.vhd"))));
    auto* source = qobject_cast<Design*>(m_source.data());
    DesignDuplicationWidget dialog(source);
    nameEditor(dialog)->setText(QStringLiteral("copy"));
    dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxWorkingFolder"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();
    QVERIFY2(dialog.duplicationTask()->result() == Core::Interfaces::ITask::TaskSuccessful,
             qPrintable(dialog.duplicationTask()->logText()));
    const QString copied_build = path(QStringLiteral("repo/copy/build"));
    QVERIFY(QFileInfo(copied_build).isSymLink());
    QCOMPARE(QFile::symLinkTarget(copied_build), build_folder);
    QCOMPARE(TestSupport::readFile(copied_build + QStringLiteral("/old.log")), QByteArray("an earlier build"));
    const QString copied_top = path(QStringLiteral("repo/copy/top.vhd"));
    QVERIFY(QFileInfo(copied_top).isSymLink());
    QCOMPARE(TestSupport::readFile(copied_top), QByteArray("inside"));
    QCOMPARE(QFile::symLinkTarget(copied_top), path(QStringLiteral("repo/copy/hdl/in.vhd")));
    // The linked folder itself is as it was, nothing added below it.
    QCOMPARE(QDir(build_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old.log"});
}

void tst_DesignDuplication::refusedTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("repository");
    QTest::newRow("empty name") << "" << "repo";
    QTest::newRow("the working folder itself") << "work" << "";
    QTest::newRow("inside the working folder") << "inner" << "work";
    QTest::newRow("holding the working folder") << "repo" << "";
    QTest::newRow("holding a design file") << "taken" << "repo";
}

void tst_DesignDuplication::refusedTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, repository);
    m_files->writeFile(QStringLiteral("repo/taken/other.tvd.xml"), "other");
    m_files->writeFile(QStringLiteral("repo/work/keep.txt"), "keep");
    auto* source = qobject_cast<Design*>(m_source.data());
    // The working folder here lies below the repository.
    if (name == QLatin1String("repo")) {
        QVERIFY(source->setWorkingFolderPath(path(QStringLiteral("repo/work")), true, IDesign::UseFolderAsIs, false));
        name = QString();
    }
    const QString root = repository.isEmpty() ? m_files->path() : path(repository);
    DesignStructureManager::instance()->designStructureWithID(QStringLiteral("dup"))->setDefaultDesignRepository(root);
    DesignDuplicationWidget dialog(source);
    nameEditor(dialog)->setText(name);
    if (name.isEmpty() && repository.isEmpty())
        dialog.findChild<QLineEdit*>(QStringLiteral("txtTargetFolder"))->setText(path(QStringLiteral("repo")));
    const QStringList before = DesignManager::instance()->openDesignIds();
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();
    QCOMPARE(dialog.duplicationTask()->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(DesignManager::instance()->openDesignIds(), before);
    QCOMPARE(TestSupport::readFile(path(QStringLiteral("repo/taken/other.tvd.xml"))), QByteArray("other"));
    QVERIFY(dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->isEnabled());
    QVERIFY(!source->isBusy());
}

void tst_DesignDuplication::copyWithoutWorkingFolder()
{
    auto* source = qobject_cast<Design*>(m_source.data());
    QVERIFY(QDir(path(QStringLiteral("work"))).removeRecursively());
    DesignDuplicationWidget dialog(source);
    nameEditor(dialog)->setText(QStringLiteral("copy"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();
    QVERIFY(dialog.duplicationTask()->logText().contains(
        QStringLiteral("The working folder of this design does not exist, won't attempt to copy it.")));
    QVERIFY(openCopy(QStringLiteral("copy")));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("repo/copy/copy.tvd.xml"))));

    // The same name again: the open designs refuse the copy, which is not kept.
    DesignStructureManager::instance()->designStructureWithID(QStringLiteral("dup"))->setDefaultDesignRepository(
        path(QStringLiteral("repo2")));
    nameEditor(dialog)->setText(QStringLiteral("copy"));
    TestSupport::ScriptedAnswers answers;
    const int open_before = DesignManager::instance()->openDesignIds().size();
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();
    QCOMPARE(dialog.duplicationTask()->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), open_before);
}

void tst_DesignDuplication::closedDesignIsNotUsed()
{
    auto* source = qobject_cast<Design*>(m_source.data());
    DesignDuplicationWidget dialog(source);
    DesignManager::instance()->closeOpenDesign(source->designId(QStringLiteral(".")), false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_source.data();
    const QStringList before = DesignManager::instance()->openDesignIds();
    dialog.findChild<QPushButton*>(QStringLiteral("btnDuplicate"))->click();
    QCOMPARE(DesignManager::instance()->openDesignIds(), before);
    QVERIFY(!dialog.duplicationTask());
}

TRV_TEST_MAIN(tst_DesignDuplication)
#include "tst_designduplication.moc"
