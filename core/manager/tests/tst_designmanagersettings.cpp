/*
 * Checks how the design manager reads, caches and writes its settings, how it judges design names,
 * and that design id parameters copy in full. The tests share one manager and one ini file in a
 * temporary session folder. The file is filled before the manager is first asked for, because some
 * values are read only when it is built. Tests then change the file through short-lived QSettings
 * objects or through the manager, and compare what the manager returns, signals or reports. Qt
 * Test runs the slots in the order they are declared, and what the manager has cached carries over
 * from one to the next.
 */
#include "managertestutils.h"

#include <manager/designmanager.h>
#include <interfaces/designidparameters.h>
#include <corvexacore/fileutils.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignIdParameters;
using TervalonCore::DesignManager;

class tst_DesignManagerSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void settingsPaths();
    void cachedValuesAreReadAtConstruction();
    void standardPathDefaults();
    void setStandardPathWritesAndNotifiesOnce();
    void setStandardPathCaseFollowsPlatform();
    void validateDesignName_data();
    void validateDesignName();
    void validateDesignNameMessage();
    void idParametersCopyEveryField();

private:
    QString settingsPath() const { return m_session.filePath(QStringLiteral("local_settings.ini")); }

    // Holds the ini file for the whole run: being a member, it outlives each single test, as the
    // manager's session path needs.
    TestSupport::TemporaryFolder m_session;
};

void tst_DesignManagerSettings::initTestCase()
{
    // The session path and the two colours must be in place before instance() is called below.
    // Colours written later would not show up in cachedValuesAreReadAtConstruction().
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/ColorConventions/file_color_existing"), QColor(Qt::blue));
    // Text that names no colour, so the manager should end up with an invalid QColor rather than
    // some default.
    settings.setValue(QStringLiteral("Designs/ColorConventions/file_color_not_existing"), QStringLiteral("no colour"));
    settings.sync();
    QVERIFY(DesignManager::instance());
}

void tst_DesignManagerSettings::init()
{
    // Drops the paths and the author an earlier test may have stored. The colours lie in another
    // group and stay. The change reaches the file when the local QSettings is destroyed.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/Environment"));
}

void tst_DesignManagerSettings::settingsPaths()
{
    DesignManager* manager = DesignManager::instance();
    // The separator is the native one while the session path is taken as it stands, so on Windows
    // the expected text mixes both kinds.
    QCOMPARE(manager->localSettingsPath(), m_session.path() + QDir::separator() + QStringLiteral("local_settings.ini"));
    QVERIFY(manager->sharedSettingsPath(QStringLiteral("team")).endsWith(QDir::separator() + QStringLiteral("team.ini")));
    // Asking for a shared settings path must not create the file.
    QVERIFY(!QFile::exists(m_session.filePath(QStringLiteral("team.ini"))));
}

void tst_DesignManagerSettings::cachedValuesAreReadAtConstruction()
{
    DesignManager* manager = DesignManager::instance();
    QCOMPARE(manager->colorFileExisting(), QColor(Qt::blue));
    QVERIFY(!manager->colorFileNotExisting().isValid());

    // An empty cached author is read again, a known one is kept.
    QCOMPARE(manager->defaultAuthor(), QString());
    {
        // The inner scope matters: destroying the QSettings writes its pending change before the
        // manager is asked again.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Ada"));
    }
    QCOMPARE(manager->defaultAuthor(), QStringLiteral("Ada"));
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Bob"));
    }
    // The file now says Bob, but Ada was cached by the previous call and wins.
    QCOMPARE(manager->defaultAuthor(), QStringLiteral("Ada"));
}

void tst_DesignManagerSettings::standardPathDefaults()
{
    DesignManager* manager = DesignManager::instance();
    const QString session = QDir::toNativeSeparators(m_session.path());
    QCOMPARE(manager->standardPath(IDM::StandardPathBackups), session + QDir::separator() + QStringLiteral("backups"));
    QCOMPARE(manager->standardPath(IDM::StandardPathDesigns), session + QDir::separator() + QStringLiteral("designs"));
    // The placeholders come back unexpanded; only the separators are made native.
    QCOMPARE(manager->standardPath(IDM::StandardPathDesignTarget),
             QDir::toNativeSeparators(QStringLiteral("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}")));
    QCOMPARE(manager->standardPath(IDM::StandardPathExportTarget),
             QDir::toNativeSeparators(QStringLiteral("%{DESIGN_PATH}/%{EXPORT_FILE_PATH}")));
}

void tst_DesignManagerSettings::setStandardPathWritesAndNotifiesOnce()
{
    DesignManager* manager = DesignManager::instance();
    QSignalSpy spy(manager, &DesignManager::standardPathChanged);
    // Read before the change, since the signal must carry the old path as its third argument.
    const QString old_path = manager->standardPath(IDM::StandardPathDesigns);
    const QString new_path = m_session.filePath(QStringLiteral("elsewhere"));

    manager->setStandardPath(IDM::StandardPathDesigns, new_path);
    QCOMPARE(manager->standardPath(IDM::StandardPathDesigns), QDir::toNativeSeparators(new_path));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<IDM::StandardPath>(), IDM::StandardPathDesigns);
    // The signal passes the new path as the caller gave it, whereas standardPath() returns it with
    // native separators.
    QCOMPARE(spy.at(0).at(1).toString(), new_path);
    QCOMPARE(spy.at(0).at(2).toString(), old_path);

    // The same place again, also with a trailing separator: nothing changes.
    manager->setStandardPath(IDM::StandardPathDesigns, new_path + QLatin1Char('/'));
    // Still the one signal from the first call: "elsewhere/" counts as the same folder as
    // "elsewhere".
    QCOMPARE(spy.count(), 1);
    QCOMPARE(manager->standardPath(IDM::StandardPathBackups),
             QDir::toNativeSeparators(m_session.path()) + QDir::separator() + QStringLiteral("backups"));
}

void tst_DesignManagerSettings::setStandardPathCaseFollowsPlatform()
{
    DesignManager* manager = DesignManager::instance();
    // Set before the spy exists, so the signal of this first change is not counted below.
    manager->setStandardPath(IDM::StandardPathBackups, QStringLiteral("/data/Backups"));
    QSignalSpy spy(manager, &DesignManager::standardPathChanged);
    manager->setStandardPath(IDM::StandardPathBackups, QStringLiteral("/data/BACKUPS"));
    // Folders that differ in case are different folders where the file system says so.
    const bool case_sensitive = Core::FileUtils::platformCaseSensitivity() == Qt::CaseSensitive;
    // Where case matters, the second spelling is a new path and gives one signal. Elsewhere it
    // gives none, and the first spelling stays stored.
    QCOMPARE(spy.count(), case_sensitive ? 1 : 0);
    QCOMPARE(manager->standardPath(IDM::StandardPathBackups),
             QDir::toNativeSeparators(case_sensitive ? QStringLiteral("/data/BACKUPS") : QStringLiteral("/data/Backups")));
}

void tst_DesignManagerSettings::validateDesignName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("word characters, dots, hyphens") << QStringLiteral("my_design-1.2") << true;
    // The files named after a design must fit 255 bytes per name.
    QTest::newRow("200 bytes") << QString(200, QLatin1Char('a')) << true;
    // The limit counts UTF-8 bytes, not characters. U+00E9 takes two bytes, so 100 of them make
    // exactly 200 and pass, while 101 make 202 and fail.
    QTest::newRow("201 bytes") << QString(201, QLatin1Char('a')) << false;
    QTest::newRow("250 characters") << QString(250, QLatin1Char('a')) << false;
    QTest::newRow("100 letters of two bytes") << QString(100, QChar(0xE9)) << true;
    QTest::newRow("101 letters of two bytes") << QString(101, QChar(0xE9)) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank inside") << QStringLiteral("my design") << false;
    // A pattern ending in "$" would let this through, since that anchor also matches before a
    // final line break.
    QTest::newRow("trailing newline") << QStringLiteral("design\n") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
}

void tst_DesignManagerSettings::validateDesignName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(DesignManager::instance()->validateDesignName(name), valid);
}

void tst_DesignManagerSettings::validateDesignNameMessage()
{
    QString message;
    QVERIFY(DesignManager::instance()->validateDesignName(QStringLiteral("fifo"), &message));
    // The message is filled on success too, not just on failure.
    QCOMPARE(message, QStringLiteral("Design name \"fifo\" is valid."));
    QVERIFY(!DesignManager::instance()->validateDesignName(QStringLiteral("a b"), &message));
    QCOMPARE(message, QStringLiteral("Design name \"a b\" is not valid: a design name is 1 to 255 characters long "
                                     "and holds no white space (no blanks, tabs or line breaks)."));
    QVERIFY(!DesignManager::instance()->validateDesignName(QString(250, QLatin1Char('n')), &message));
    // A long name is cut to its first 40 characters in the message, while the byte count is that
    // of the full name, here 250 one-byte letters.
    QCOMPARE(message, QStringLiteral("Design name \"%1...\" is too long: it takes 250 bytes in UTF-8, and a design name "
                                     "may take at most 200, so that the files named after the design fit the file "
                                     "system's limit of 255 bytes per file name.")
                          .arg(QString(40, QLatin1Char('n'))));
}

void tst_DesignManagerSettings::idParametersCopyEveryField()
{
    const DesignIdParameters empty;
    QVERIFY(empty.designTypeName.isEmpty() && empty.designStructureID.isEmpty() && empty.developmentStage.isEmpty());

    // The third argument lands in designStructureOriginID, which the last check reads back as
    // entry 2 of the list. The values are all different, so two swapped fields would show.
    DesignIdParameters source(QStringLiteral("Custom Design"), QStringLiteral("s1"), QStringLiteral("o1"));
    source.designFilePath = QStringLiteral("/d/a.tvd.xml");
    source.workingFolderPath = QStringLiteral("/d");
    source.vendor = QStringLiteral("v");
    source.library = QStringLiteral("l");
    source.name = QStringLiteral("n");
    source.version = QStringLiteral("1.0");
    source.description = QStringLiteral("desc");
    source.maintainer = QStringLiteral("m");
    source.project = QStringLiteral("p");
    source.developmentStage = QStringLiteral("alpha");

    // Lists the fields to compare. A field added to the parameters is covered only once it is
    // added here and given a value above.
    auto fields = [](const DesignIdParameters& p) {
        return QStringList{p.designTypeName, p.designStructureID, p.designStructureOriginID, p.designFilePath,
                           p.workingFolderPath, p.vendor, p.library, p.name, p.version, p.description,
                           p.maintainer, p.project, p.developmentStage};
    };
    // Copy construction and assignment are separate operations, so both are tried; the assigned
    // object starts out empty.
    const DesignIdParameters copy(source);
    DesignIdParameters assigned;
    assigned = source;
    QCOMPARE(fields(copy), fields(source));
    QCOMPARE(fields(assigned), fields(source));
    QCOMPARE(fields(source).at(2), QStringLiteral("o1"));
}

TRV_TEST_MAIN(tst_DesignManagerSettings)
#include "tst_designmanagersettings.moc"
