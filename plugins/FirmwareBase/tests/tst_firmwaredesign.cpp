// The firmware design: its two properties in the design file, the repository
// check when a design file is read (notice, switch, auto-switch), the
// repository as a root for relative paths, the clean exclusions and the
// libraries and architectures of its sources.
#include "firmwaretestsession.h"

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>

#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <operations/cleaner.h>
#include <operations/designcleanparameters.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <marrowkit/infobar.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDomDocument>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using FirmwareBase::FirmwareDesign;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::DesignFile;
using TervalonCore::DesignProperty;

namespace {

// Names the two design properties are stored under. The tests use them for lookups on a live
// design and as spirit:name texts in the saved XML, so one spelling has to serve both.
const char kRepository[] = "Firmware Repository Path";
const char kInstanceName[] = "Specify Top Level Instance Name";
// Key in the local settings file. repositoryCheck() turns it on for its autoSwitch row, and init()
// resets it before the next row or test runs.
const char kAutoSwitch[] = "FirmwareDesigns/Environment/auto_switch_different_repo_paths_to_local_environment";

// Takes the actual paths of the files, not their relative ones, so a switch of the repository root
// shows up in the result. Sorted, so the list does not depend on the order of the file tree.
QStringList filePaths(const TervalonCore::Design& design)
{
    QStringList paths;
    for (const DesignFile* file : design.designFiles())
        paths << file->actualFilePath();
    paths.sort();
    return paths;
}

// Reads a design file into a new firmware design through the document
// reader, with messages going to the application log.
Core::Interfaces::IExportable::ExportResultFlags importInto(FirmwareDesign* design, const QString& file)
{
    QDomDocument doc;
    // Text that does not parse as XML ends here as Failed, which the callers see through
    // isFailure() or by comparing flags.
    if (!doc.setContent(TestSupport::readFile(file)))
        return Core::Interfaces::IExportable::Failed;
    QDomElement root = doc.documentElement();
    // importXml() wants a list for the objects it creates. The callers look at the design itself,
    // so the list is dropped on return.
    QList<QPointer<QObject>> imported;
    return design->importXml(&doc, &root, imported);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase() once and init()
// before each test and each data row. All tests write into the same work folder, so each uses
// folder and design names of its own. Members are destroyed in reverse order: the plugin goes
// first, while both temporary folders still exist.
class tst_FirmwareDesign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction();
    void designFileRoundTrip();
    void programSavedDesignReadsBackWhole();
    void repositoryCheck_data();
    void repositoryCheck();
    void previousVersionCopyIsNotChecked();
    void designWithoutRepositoryProperty();
    void secondSwitchStartsFromTheLocalRoot();
    void repositoryIsRelativeRoot();
    void cleanSparesTopLevelAndBlackboxes();
    void librariesAndArchitectures();
    void unversionedRepositoryIsNotListed();

private:
    // A design on the shipped structure with files under the repository,
    // saved; answers its design file.
    QString saveDesignUnder(const QString& name, const QString& repository);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
};

// A check that fails here keeps Qt Test from running the test functions, so none of them runs
// without the session or the design parsers.
void tst_FirmwareDesign::initTestCase()
{
    QVERIFY(FirmwareTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
}

// The settings outlive a single test, so both are reset here. Left on after the autoSwitch row,
// the switch would give secondSwitchStartsFromTheLocalRoot() an information entry without the
// button it presses.
void tst_FirmwareDesign::init()
{
    FirmwareTest::setRepository(QString());
    FirmwareTest::setLocalSetting(QLatin1String(kAutoSwitch), QVariant());
}

// Leaves the local repository set to the given path, so a caller that wants a mismatch must set
// another one before it imports the file. Answers an empty string on failure: QVERIFY returns
// without a value and cannot stand in a function that returns a QString.
QString tst_FirmwareDesign::saveDesignUnder(const QString& name, const QString& repository)
{
    // Must come before the design is constructed, because the constructor fills the repository
    // property from this setting, as construction() shows.
    FirmwareTest::setRepository(repository);
    FirmwareDesign design(name, QStringLiteral("HDL Design"));
    if (!TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/") + name)))
        return QString();
    // writeFile() gets a name relative to the work folder, so the absolute repository path is cut
    // down first: with "teams/fw" below the work folder the first file becomes
    // "teams/fw/lib/fifo.vhd".
    const QString relative = QDir(m_work.path()).relativeFilePath(repository);
    // One file directly in a library folder and one a level deeper, so a later switch has to move
    // paths of different depth.
    for (const char* file : {"/lib/fifo.vhd", "/lib/sub/ram.vhd"}) {
        if (!design.addDesignFile(m_work.writeFile(relative + QLatin1String(file), "--")))
            return QString();
    }
    QString error;
    if (!design.saveDesign(&error)) {
        qWarning() << error;
        return QString();
    }
    return design.designFilePath();
}

// Checks a design fresh from its constructor, with no working folder set up and nothing saved.
// What holds here comes from the constructor and the plugin alone.
void tst_FirmwareDesign::construction()
{
    // The trailing slash is deliberate input: the property below must hold the cleaned
    // "/teams/fw".
    FirmwareTest::setRepository(QStringLiteral("/teams/fw/"));
    FirmwareDesign design(QStringLiteral("soc"), QStringLiteral("HDL Design"));
    QCOMPARE(design.designTypeName(), QStringLiteral("Firmware Design"));
    QCOMPARE(design.designStructureID(), QStringLiteral("HDL Design"));
    const DesignProperty* repository = design.containsDesignProperty(QLatin1String(kRepository));
    QVERIFY(repository);
    QCOMPARE(repository->value().toString(), QStringLiteral("/teams/fw"));
    // The user may neither edit nor remove the repository path, since it follows the local
    // setting. The instance name further down differs in one flag: it cannot be removed either,
    // but it can be edited.
    QVERIFY(repository->propertyData().isReadOnly());
    QVERIFY(!repository->propertyData().isRemovable());
    QCOMPARE(repository->getCategoryString(), QStringLiteral("Firmware Environment"));
    const DesignProperty* instance = design.containsDesignProperty(QLatin1String(kInstanceName));
    QVERIFY(instance);
    // The property exists from the start with an empty value, so a test for its presence does not
    // tell whether a name was given.
    QCOMPARE(instance->value().toString(), QString());
    QVERIFY(!instance->propertyData().isReadOnly());
    QVERIFY(!instance->propertyData().isRemovable());

    QVERIFY(!Core::ObjectManager::getSharedProperty(&design, QStringLiteral("cvx.role.Decoration")).value().value<QIcon>().isNull());
    const Core::InstanceFactoryInfo info = design.instanceFactoryInfo();
    QCOMPARE(info.factoryName(), QStringLiteral("Design Factory"));
    QCOMPARE(info.factoryTag(), QStringLiteral("Firmware Design"));
    QCOMPARE(info.instanceName(), QStringLiteral("soc"));
    QCOMPARE(info.iconPath(), QStringLiteral(":/icons/chip_48x48.png"));
    // The design passes on the manager's list for all top level types. Comparing with the manager
    // instead of a fixed list keeps this check valid when the types gain extensions.
    QCOMPARE(design.fileExtensionsForTopLevelTypes(),
             FirmwareDesignManager::instance()->fileExtensionsForTopLevelType(FirmwareDesignManager::TopLevelsAll));
    // A firmware design answers true even for an architecture name that exists nowhere.
    QVERIFY(design.isAllFilesPresentForArchitecture(QStringLiteral("anything")));

    // The pool creates firmware designs by their type name.
    QObject* created = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Firmware Design")));
    // qobject_cast gives null for a null pointer as well as for another class, so this one check
    // covers a factory that creates nothing and one that creates a plain design.
    QVERIFY(qobject_cast<FirmwareDesign*>(created));
    delete created;
}

namespace {

// The first spirit:parameter element below scope whose name is name.
template<typename Scope>
QDomElement parameter(const Scope& scope, const QString& name)
{
    // elementsByTagName() searches all descendants, not just children. With the document as scope
    // it reaches every parameter; with one parameter element as scope it reaches those nested in
    // it, which is how the Category of a single property is found.
    const QDomNodeList parameters = scope.elementsByTagName(QStringLiteral("spirit:parameter"));
    for (int i = 0; i < parameters.size(); ++i) {
        const QDomElement element = parameters.at(i).toElement();
        // firstChildElement() looks at direct children only, so an element is matched by its own
        // name and not by the name of a parameter nested inside it.
        if (element.firstChildElement(QStringLiteral("spirit:name")).text() == name)
            return element;
    }
    return QDomElement();
}

// A missing level gives a null QDomElement, and calls on a null element give null elements and
// empty attributes. A changed layout therefore shows as a failed comparison in the test, not as a
// crash.
QDomElement sharedPropertyOf(const QDomElement& parameter)
{
    return parameter.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
        .firstChildElement(QStringLiteral("tervalon:extensions"))
        .firstChildElement(QStringLiteral("tervalon:sharedProperty"));
}

// The added slash makes this a check by folder and not by text: for the root "/w/rel/fw" the path
// "/w/rel/fw_old/c.vhd" does not count. An empty list answers false, so a design that lost its
// files cannot pass.
bool allUnder(const QStringList& paths, const QString& root)
{
    for (const QString& path : paths) {
        if (!path.startsWith(root + QLatin1Char('/')))
            return false;
    }
    return !paths.isEmpty();
}

} // namespace

// Goes round in three steps: save a design, check the raw XML, then read the file twice, first
// with the same local repository and then with another one.
void tst_FirmwareDesign::designFileRoundTrip()
{
    const QString repository = m_work.filePath(QStringLiteral("round/fw"));
    FirmwareTest::setRepository(repository);
    // Declared outside the block so that the path outlives the design. The design is destroyed at
    // the end of the block, and the reads below work from the file alone.
    QString file;
    {
        FirmwareDesign design(QStringLiteral("trip"), QStringLiteral("HDL Design"));
        QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/trip"))));
        FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(&design, QStringLiteral("soc_top"));
        QString error;
        QVERIFY2(design.saveDesign(&error), qPrintable(error));
        file = design.designFilePath();
    }
    QDomDocument doc;
    QVERIFY(doc.setContent(TestSupport::readFile(file)));
    // The type name is stored in the file, and the reader has to come back with a FirmwareDesign,
    // which the qobject_cast below checks.
    QCOMPARE(parameter(doc, QStringLiteral("DesignType")).firstChildElement(QStringLiteral("spirit:value")).text(),
             QStringLiteral("Firmware Design"));
    const QDomElement path = parameter(doc, QLatin1String(kRepository));
    QCOMPARE(path.firstChildElement(QStringLiteral("spirit:value")).text(), repository);
    // The flags are stored as attributes beside the value. Without them a design read back could
    // not tell that its repository path is read-only and not removable.
    const QDomElement path_property = sharedPropertyOf(path);
    QCOMPARE(path_property.attribute(QStringLiteral("type")), QStringLiteral("QString"));
    QCOMPARE(path_property.attribute(QStringLiteral("removable")), QStringLiteral("false"));
    QCOMPARE(path_property.attribute(QStringLiteral("readonly")), QStringLiteral("true"));
    // Scoped to the path element: other parameters carry a Category of their own, and a search
    // from the document would answer the first one it meets.
    QCOMPARE(parameter(path, QStringLiteral("Category"))
                 .firstChildElement(QStringLiteral("spirit:value"))
                 .text(),
             QStringLiteral("Firmware Environment"));
    const QDomElement instance = parameter(doc, QLatin1String(kInstanceName));
    QCOMPARE(instance.firstChildElement(QStringLiteral("spirit:value")).text(), QStringLiteral("soc_top"));
    QCOMPARE(sharedPropertyOf(instance).attribute(QStringLiteral("removable")), QStringLiteral("false"));

    // Read back through the design file reader of the standard parsers.
    const auto read = [&file] {
        // Answers the object as a QObject, since IDesign is an interface and qobject_cast needs
        // the object behind it. A failed read gives an empty pointer, which the cast turns into
        // null for the QVERIFY that follows.
        TervalonCore::Interfaces::IDesign* design = TervalonCore::DesignManager::instance()->parseDesignFromFile(
            file, QString(), TervalonCore::AllDesignItems, TervalonCore::Interfaces::IDesignParser::SilentParsing);
        return std::unique_ptr<QObject>(design ? design->objectBase() : nullptr);
    };
    {
        const std::unique_ptr<QObject> object = read();
        auto* design = qobject_cast<FirmwareDesign*>(object.get());
        QVERIFY(design);
        QCOMPARE(design->getDesignPropertyValue(QLatin1String(kRepository)).toString(), repository);
        QCOMPARE(FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(design), QStringLiteral("soc_top"));
        QVERIFY(design->containsDesignProperty(QLatin1String(kRepository))->propertyData().isReadOnly());
        // The path the design was saved under is kept apart from the property. The two agree here,
        // and no notice is shown because the local repository is still the same.
        QCOMPARE(design->savedRepositoryPath(), repository);
        QVERIFY(design->infoBar()->entries().isEmpty());
        // Reading sets values on the design, yet must leave it unmodified, or every opened design
        // would ask to be saved.
        QVERIFY(!design->isModified());
    }
    // Opened where the repository lies elsewhere, it offers the switch.
    FirmwareTest::setRepository(m_work.filePath(QStringLiteral("elsewhere/fw")));
    {
        const std::unique_ptr<QObject> object = read();
        auto* design = qobject_cast<FirmwareDesign*>(object.get());
        QVERIFY(design);
        QCOMPARE(design->infoBar()->entries().size(), 1);
        QCOMPARE(design->infoBar()->entries().first().buttonText(), QStringLiteral("Switch To My Environment"));
        // A notice changes nothing: there is nothing to save until the switch.
        QVERIFY(!design->isModified());
    }
}

namespace {

// Every file of a design, in the order of its file tree, with its node, its
// activity, its category and the properties a save writes for it; and every
// property of the design with its value, category and flags.
QStringList designContent(const TervalonCore::Design& design)
{
    // One line of text per file and per property, so two designs can be compared line by line. The
    // wording of the lines matters: the caller counts them by the texts " active no ", " active
    // yes " and "category Own::Group".
    QStringList content;
    for (const DesignFile* file : design.designFiles()) {
        QStringList parameters;
        QList<Core::SharedProperty> exported;
        file->exportParameters(&exported);
        for (const Core::SharedProperty& parameter : std::as_const(exported))
            parameters << parameter.propertyName() + QLatin1Char('=') + parameter.valueString();
        // The first arg() call fills %1 and %2 together, the second the remaining %3 to %5. A file
        // without a parent node gets an empty node name.
        content << QStringLiteral("file %1 in %2 active %3 category %4: %5")
                       .arg(file->actualFilePath(), file->parent() ? file->parent()->objectName() : QString())
                       .arg(file->isActive() ? QStringLiteral("yes") : QStringLiteral("no"),
                            file->getCategoryString(), parameters.join(QLatin1Char(',')));
    }
    for (const DesignProperty* property : design.designProperties()) {
        // Set by the reading itself: the time of the reading, and the file
        // the design was read from (which the file does not hold).
        if (property->objectName() == QLatin1String("Date Modified")
            || property->objectName() == QLatin1String("Design Component File Path"))
            continue;
        // The type name is part of the line because toString() hides it: the number 4 and the text
        // "4" would look alike, and a property that comes back as text instead of a number would
        // go unnoticed.
        content << QStringLiteral("property %1 = %2 (%3) category %4 read-only %5 removable %6")
                       .arg(property->objectName(), property->value().toString(),
                            QString::fromLatin1(property->value().typeName()), property->getCategoryString())
                       .arg(property->propertyData().isReadOnly() ? QStringLiteral("yes") : QStringLiteral("no"),
                            property->propertyData().isRemovable() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    return content;
}

} // namespace

// A firmware design made as a user makes one (files added one by one in one
// processing cycle, outside the working folder and below the repository,
// some made inactive or put in categories of their own, properties added)
// and saved comes back whole when it is opened again: every file in its
// node and order with its own properties, every design property.
void tst_FirmwareDesign::programSavedDesignReadsBackWhole()
{
    // The repository and the outside folder are siblings below "whole", while the working folder
    // is "wf/whole". The files thus lie either below the repository or below neither root, which
    // stores their paths in two different ways.
    const QString repository = m_work.filePath(QStringLiteral("whole/fw"));
    FirmwareTest::setRepository(repository);
    static const char* const suffixes[] = {"vhd", "v", "xdc", "tcl", "txt"};
    QStringList paths;
    for (int i = 0; i < 3000; ++i) {
        // Even numbers go outside, odd ones into the repository, 500 numbers to a folder index.
        // File 500 becomes "whole/outside/block1/unit_500.vhd" and file 501
        // "whole/fw/lib1/unit_501.v".
        const QString folder = i % 2 ? repository + QStringLiteral("/lib%1").arg(i / 500)
                                     : m_work.filePath(QStringLiteral("whole/outside/block%1").arg(i / 500));
        paths << m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder)
                                      + QStringLiteral("/unit_%1.%2").arg(i).arg(QLatin1String(suffixes[i % 5])),
                                  "--");
    }
    QString file;
    QStringList written;
    {
        FirmwareDesign design(QStringLiteral("whole"), QStringLiteral("HDL Design"));
        QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/whole"))));
        QString error;
        // Groups the 3000 additions into one cycle. It has to be closed by endProcessingCycle()
        // before the files are counted and changed.
        design.startProcessingCycle();
        for (const QString& path : std::as_const(paths))
            QVERIFY2(design.addDesignFile(path, QString(), &error, true, QString(), false), qPrintable(error));
        design.endProcessingCycle(true);
        const QList<DesignFile*> files = design.designFiles();
        // Equal counts show that no file was refused, dropped or added twice, before the loop
        // picks files by index.
        QCOMPARE(files.size(), paths.size());
        // The index is the position in the file tree, not the number in the file name. Some files
        // get both changes, such as 0 and 77, so activity and category are also stored together.
        for (int i = 0; i < files.size(); ++i) {
            if (i % 7 == 0)
                design.setFileActivity(files.at(i), false);
            if (i % 11 == 0) {
                files.at(i)->setHasCustomCategory(true);
                files.at(i)->setCategoryString(QStringLiteral("Own::Group %1").arg(i % 3));
            }
        }
        // Alternates numbers and texts. The texts, such as "value <1> & more", hold characters
        // that XML has to escape, so a value written raw would break the file or come back
        // changed.
        for (int i = 0; i < 300; ++i)
            QVERIFY(design.addDesignProperty(QStringLiteral("Setting %1").arg(i),
                                             i % 2 ? QVariant(QStringLiteral("value <%1> & more").arg(i)) : QVariant(i)));
        FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(&design, QStringLiteral("soc_top"));
        QVERIFY2(design.saveDesign(&error), qPrintable(error));
        file = design.designFilePath();
        // Taken while the design is still alive, since the list holds copies of everything the
        // comparison needs.
        written = designContent(design);
    }
    // Guards against an empty comparison. Of the indexes 0 to 2999, every seventh gives (3000 + 6)
    // / 7 = 429 inactive files, and every eleventh gives (3000 + 10) / 11 = 273 files in own
    // categories. The first is a lower bound, the last an exact count.
    QVERIFY(written.filter(QStringLiteral(" active no ")).size() >= (3000 + 6) / 7);
    QVERIFY(written.filter(QStringLiteral(" active yes ")).size() > 1000);
    QCOMPARE(written.filter(QStringLiteral("category Own::Group")).size(), (3000 + 10) / 11);

    TervalonCore::Interfaces::IDesign* read = TervalonCore::DesignManager::instance()->parseDesignFromFile(
        file, QString(), TervalonCore::AllDesignItems, TervalonCore::Interfaces::IDesignParser::SilentParsing);
    QVERIFY(read);
    const std::unique_ptr<QObject> object(read->objectBase());
    auto* design = qobject_cast<FirmwareDesign*>(object.get());
    QVERIFY(design);
    const QStringList back = designContent(*design);
    // The sizes must agree first, as the loop uses one index for both lists. Comparing line by
    // line then reports the first file or property that differs, not just that the lists do.
    QCOMPARE(back.size(), written.size());
    for (int i = 0; i < back.size(); ++i)
        QCOMPARE(back.at(i), written.at(i));
    QVERIFY(!design->isModified());
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(file);
}

// The saved and local columns are paths below the work folder; an empty local path means that no
// repository is set. The name serves as design name, as folder name and as part of the expected
// log message, so each row needs its own.
void tst_FirmwareDesign::repositoryCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("local");
    QTest::addColumn<bool>("autoSwitch");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("notice"); // 0 none, 1 with the switch button, 2 information only
    QTest::newRow("same path spelled otherwise") << "same" << "teams/fw" << "teams//fw/./" << false
                                             << "was saved with the same firmware repository path" << 0;
    // Letter case counts where the platform's paths do: another folder.
    QTest::newRow("path in other case") << "cased" << "Teams4/FW" << "teams4/fw" << false << "" << 1;
    // Without a local repository there is nothing to switch to, so the row expects a log message
    // and no entry in the info bar.
    QTest::newRow("no local repository") << "unset" << "teams/fw" << "" << false
                                         << "Your firmware repository path is not yet set up." << 0;
    QTest::newRow("notice then button") << "notice" << "old/fw" << "new/fw" << false << "" << 1;
    // Differs from the row before only in the switch setting: the paths move during the import,
    // and the entry left behind merely informs.
    QTest::newRow("auto-switch") << "auto" << "old3/fw" << "new3/fw" << true << "" << 2;
}

// Saves under one repository, changes the local one, imports, and then follows one of three paths
// by the notice column: nothing shown, already switched, or switched on request.
void tst_FirmwareDesign::repositoryCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(QString, local);
    QFETCH(bool, autoSwitch);
    QFETCH(QString, message);
    QFETCH(int, notice);
    const QString saved_path = m_work.filePath(saved);
    // Kept empty on purpose. Passed through filePath(), an empty name would no longer mean that
    // the repository is unset.
    const QString local_path = local.isEmpty() ? QString() : m_work.filePath(local);
    const QString file = saveDesignUnder(name, saved_path);
    QVERIFY(!file.isEmpty());
    // saveDesignUnder() left the setting at the saved path. It has to change before the import,
    // because the check runs while the design is read.
    FirmwareTest::setRepository(local_path);
    if (autoSwitch)
        FirmwareTest::setLocalSetting(QLatin1String(kAutoSwitch), true);

    FirmwareDesign design;
    // Created after the design was saved and just before the import, so the messages counted below
    // come from the reading.
    TestSupport::LogRecorder log;
    const auto result = importInto(&design, file);
    QVERIFY(!Core::Interfaces::IExportable::isFailure(result));
    if (!message.isEmpty()) {
        const QStringList matching = log.messages().filter(message);
        // Exactly one message: the check must not report twice for a single read. It names the
        // design in quotes and ends with the path from the file, not with the local one.
        QCOMPARE(matching.size(), 1);
        QVERIFY(matching.first().contains(QLatin1Char('"') + name + QLatin1Char('"')));
        QVERIFY(matching.first().endsWith(saved_path));
    }
    // After an automatic switch the remembered path has moved to the local root. While the notice
    // still waits for the user it stays at the path from the file.
    QCOMPARE(design.savedRepositoryPath(), notice == 2 ? local_path : saved_path);
    const QList<Marrowkit::InfoBarEntry> entries = design.infoBar()->entries();
    QCOMPARE(entries.size(), notice == 0 ? 0 : 1);
    if (notice == 0) {
        QVERIFY(allUnder(filePaths(design), saved_path));
        return;
    }
    QVERIFY(entries.first().text().contains(saved_path));
    QVERIFY(entries.first().text().contains(local_path));
    // The design keeps the id of its notice, which ties the entry in the bar to this design's
    // repository check.
    QCOMPARE(entries.first().id(), design.repositoryNoticeId());
    if (notice == 2) {
        QVERIFY(!entries.first().hasCustomButton());
        QVERIFY(entries.first().text().startsWith(QStringLiteral("This design was automatically updated")));
        QVERIFY(allUnder(filePaths(design), local_path));
        QCOMPARE(design.getDesignPropertyValue(QLatin1String(kRepository)).toString(), local_path);
        return;
    }
    // Nothing moves until the user presses the button.
    QVERIFY(allUnder(filePaths(design), saved_path));
    QCOMPARE(design.getDesignPropertyValue(QLatin1String(kRepository)).toString(), saved_path);
    QCOMPARE(entries.first().buttonText(), QStringLiteral("Switch To My Environment"));
    // The entry is invoked through the copy of the list taken above, so the switch can remove the
    // original from the info bar while the copy stays valid.
    entries.first().invokeCustomButton();
    QVERIFY(allUnder(filePaths(design), local_path));
    QCOMPARE(design.getDesignPropertyValue(QLatin1String(kRepository)).toString(), local_path);
    QVERIFY(design.infoBar()->entries().isEmpty());
    // The switch has finished by the time the button call returns. The design is no longer busy,
    // and the paths checked above are already the new ones.
    QVERIFY(!design.isBusy());
}

// The local repository differs from the saved one, which for an ordinary design leads to a notice.
// The copy is marked before the import, since the check happens during it.
void tst_FirmwareDesign::previousVersionCopyIsNotChecked()
{
    const QString file = saveDesignUnder(QStringLiteral("previous"), m_work.filePath(QStringLiteral("prev/fw")));
    QVERIFY(!file.isEmpty());
    FirmwareTest::setRepository(m_work.filePath(QStringLiteral("other/fw")));
    FirmwareDesign copy;
    copy.setIsPreviousVersionDesign();
    TestSupport::LogRecorder log;
    QVERIFY(!Core::Interfaces::IExportable::isFailure(importInto(&copy, file)));
    // The folder and design names of this test avoid the word "repository", so a match can only
    // come from the wording of a message.
    QVERIFY(log.messages().filter(QStringLiteral("repository")).isEmpty());
    QVERIFY(copy.infoBar()->entries().isEmpty());
    // With the check skipped, no saved path is remembered either, though the file holds one.
    QCOMPARE(copy.savedRepositoryPath(), QString());
}

void tst_FirmwareDesign::designWithoutRepositoryProperty()
{
    QString file;
    {
        FirmwareDesign design(QStringLiteral("bare"), QStringLiteral("HDL Design"));
        QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/bare"))));
        // The property is marked as not removable, yet the call succeeds: the flag does not stop
        // removal from code. The saved file then holds no repository path.
        QVERIFY(design.removeDesignProperty(QLatin1String(kRepository)));
        QVERIFY(design.saveDesign());
        file = design.designFilePath();
    }
    FirmwareDesign design;
    // The default constructor may have added the property, which would hide its absence from the
    // file, so it is taken out of the reading design as well.
    design.removeDesignProperty(QLatin1String(kRepository));
    TestSupport::LogRecorder log(Logging::Logger::Warning);
    // The missing property makes the result Incomplete and not Failed, so the design is still
    // usable. The explicit conversion gives QCOMPARE the same flags type on both sides.
    QCOMPARE(importInto(&design, file), Core::Interfaces::IExportable::ExportResultFlags(Core::Interfaces::IExportable::Incomplete));
    QVERIFY(log.messages().contains(QStringLiteral("Design \"bare\" is a firmware design, but it does not have a firmware "
                                                   "repository path property.")));
}

// Moves one design from old to new to third. Each switch replaces the root the paths have at that
// moment, so the remembered path must move along. If it stayed at "twice/old", the last switch
// would find no path to replace and the files would stay below "twice/new".
void tst_FirmwareDesign::secondSwitchStartsFromTheLocalRoot()
{
    const QString old_root = m_work.filePath(QStringLiteral("twice/old"));
    const QString new_root = m_work.filePath(QStringLiteral("twice/new"));
    const QString third_root = m_work.filePath(QStringLiteral("twice/third"));
    const QString file = saveDesignUnder(QStringLiteral("twice"), old_root);
    QVERIFY(!file.isEmpty());
    FirmwareTest::setRepository(new_root);
    FirmwareDesign design;
    QVERIFY(!Core::Interfaces::IExportable::isFailure(importInto(&design, file)));
    QCOMPARE(design.infoBar()->entries().size(), 1);
    design.infoBar()->entries().first().invokeCustomButton();
    QVERIFY(allUnder(filePaths(design), new_root));
    QCOMPARE(design.savedRepositoryPath(), new_root);

    // The same switch again changes nothing; after the local repository
    // moved, the next switch starts from where the paths are now.
    QVERIFY(QMetaObject::invokeMethod(&design, "lateUpdateRepositoryPaths"));
    QVERIFY(allUnder(filePaths(design), new_root));
    FirmwareTest::setRepository(third_root);
    // invokeMethod() answers false when no such method can be invoked. The object lives in this
    // thread, so the call is direct and the paths can be checked on the next line.
    QVERIFY(QMetaObject::invokeMethod(&design, "lateUpdateRepositoryPaths"));
    QVERIFY(allUnder(filePaths(design), third_root));
    QCOMPARE(design.getDesignPropertyValue(QLatin1String(kRepository)).toString(), third_root);
}

// identifyRelativeToPath() answers the root it found and rewrites the path behind the pointer to
// the part below it. When no root fits, it answers an empty string and leaves the path as it was.
void tst_FirmwareDesign::repositoryIsRelativeRoot()
{
    const QString repository = m_work.filePath(QStringLiteral("rel/fw"));
    FirmwareTest::setRepository(repository + QLatin1Char('/'));
    FirmwareDesign design(QStringLiteral("relative"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/relative"))));

    // The doubled slash shows that the path is cleaned on the way: the rest comes back as
    // "lib/a.vhd". The root is answered without the trailing slash the setting was given.
    QString path = repository + QStringLiteral("/lib//a.vhd");
    QCOMPARE(design.identifyRelativeToPath(&path), repository);
    QCOMPARE(path, QStringLiteral("lib/a.vhd"));
    path = design.workingFolderPath() + QStringLiteral("/src/b.vhd");
    QCOMPARE(design.identifyRelativeToPath(&path), design.workingFolderPath());
    QCOMPARE(path, QStringLiteral("src/b.vhd"));
    // "fw_old" begins with the text "fw" but is a sibling folder. A plain prefix comparison would
    // accept it and leave "_old/c.vhd".
    path = m_work.filePath(QStringLiteral("rel/fw_old/c.vhd"));
    QCOMPARE(design.identifyRelativeToPath(&path), QString());
    QCOMPARE(path, m_work.filePath(QStringLiteral("rel/fw_old/c.vhd")));

    const DesignFile* file = design.addDesignFile(m_work.writeFile(QStringLiteral("rel/fw/lib/a.vhd"), "--"));
    QVERIFY(file);
    QCOMPARE(file->relativeToPath(), repository);
    // With the setting gone, the path that had a root before has none. The design reads the
    // repository at the time of the call and does not keep the one it was made with.
    FirmwareTest::setRepository(QString());
    path = repository + QStringLiteral("/lib/a.vhd");
    QCOMPARE(design.identifyRelativeToPath(&path), QString());
}

// The folder and file names hold blanks and square brackets on purpose: blanks also separate the
// entries of the exclusion string, and brackets have a meaning in patterns.
void tst_FirmwareDesign::cleanSparesTopLevelAndBlackboxes()
{
    const QString folder = m_work.filePath(QStringLiteral("my designs/fw one"));
    FirmwareDesign design(QStringLiteral("fw one"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), folder));
    const QString top = m_work.writeFile(QStringLiteral("my designs/fw one/src/top level [a].vhd"), "--");
    const QString core = m_work.writeFile(QStringLiteral("my designs/fw one/cores/ip core.xci"), "<xci/>");
    const QString other = m_work.writeFile(QStringLiteral("my designs/fw one/src/other.vhd"), "--");
    // Written to disk but not added to the design, so cleaning has no business with it, although
    // it lies in the working folder.
    const QString unrelated = m_work.writeFile(QStringLiteral("my designs/fw one/notes/unrelated.txt"), "keep");
    for (const QString& path : {top, core, other})
        QVERIFY2(design.addDesignFile(path), qPrintable(path));
    QVERIFY(design.setIsTopLevelFile(design.hasFileAtPath(top), true));
    // Two excluded files give exactly two parts, although their paths contain blanks. A blank left
    // as it is inside an entry would raise the count and tear the path apart.
    QCOMPARE(design.cleanExclusions().split(QLatin1Char(' ')).size(), 2);

    TervalonCore::DesignCleanParameters parameters;
    // None of the files is marked as generated, so limiting the clean to generated items would
    // leave it nothing to remove and the exclusions would go untested.
    parameters.itemGrouping.setGeneratedItemsOnly(false);
    parameters.silent = true;
    parameters.designExcludeList = design.cleanExclusions();
    TervalonCore::Cleaner cleaner;
    QStringList cleaned;
    for (const auto& item : cleaner.getCleanItemsInDesign(&design, parameters))
        cleaned << item->actualFilePath();
    // The list is checked before anything is deleted. It holds the one file that is neither the
    // top level nor a core; the checks after cleanDesign() then confirm the same on disk.
    QCOMPARE(cleaned, QStringList{other});
    QVERIFY(cleaner.cleanDesign(&design, parameters));
    QVERIFY(QFile::exists(top) && QFile::exists(core) && QFile::exists(unrelated));
    QVERIFY(!QFile::exists(other));
}

void tst_FirmwareDesign::librariesAndArchitectures()
{
    FirmwareDesign design(QStringLiteral("libs"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/libs")),
                                     {{QStringLiteral("src/a.vhd"), "--"},
                                      {QStringLiteral("src/a_SIM.vhd"), "--"},
                                      {QStringLiteral("src/a_syn_virtex5.vhd"), "--"},
                                      {QStringLiteral("src/b_syn_spartan6.v"), "--"},
                                      {QStringLiteral("src/c_syn_kintex7.vhd"), "--"},
                                      {QStringLiteral("src/d_zynq.vhd"), "--"},
                                      {QStringLiteral("doc/readme.txt"), "-"}}));
    const QString src = design.workingFolderPath() + QStringLiteral("/src/");
    // The category of a source doubles as its library name, so this file accounts for "tools" in
    // the result.
    QVERIFY(design.hasFileAtPath(src + QStringLiteral("b_syn_spartan6.v"))->setCategoryString(QStringLiteral("tools")));
    design.setFileActivity(design.hasFileAtPath(src + QStringLiteral("c_syn_kintex7.vhd")), false);
    design.hasFileAtPath(src + QStringLiteral("d_zynq.vhd"))->setIsGenerated(true);
    // The expected lists follow from the files. The names give Simulation, virtex5 and spartan6;
    // kintex7 is missing because its file is inactive, and zynq because its file is generated. The
    // text file adds neither a library nor an architecture.
    QCOMPARE(design.firmwareLibraries(), (QStringList{"tools", "work"}));
    QCOMPARE(design.findAvailableArchitectures(), (QStringList{"Simulation", "spartan6", "virtex5"}));
}

// The repository is an existing folder that nothing here has put under version control, so it must
// not appear among the versioned paths. An empty list passes too.
void tst_FirmwareDesign::unversionedRepositoryIsNotListed()
{
    FirmwareTest::setRepository(m_work.path());
    FirmwareDesign design(QStringLiteral("vcs"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(&design, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("wf/vcs"))));
    for (const TervalonCore::VersionControlledPath& entry : design.versionControlledPaths())
        QVERIFY(entry.label != QStringLiteral("Firmware Repository"));
}

TRV_TEST_MAIN(tst_FirmwareDesign)
#include "tst_firmwaredesign.moc"
