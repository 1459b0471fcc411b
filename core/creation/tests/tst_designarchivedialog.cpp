#include <creation/designarchiveoutputparserdialog.h>
#include <interfaces/idesignarchiveextension.h>
#include <manager/designmanager.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::DesignArchiveOutputParserDialog;
using TervalonCore::Interfaces::IDesignArchiveExtension;

namespace {

// An archive type of a plug-in that records what the dialog asks of it.
class FakeExtension : public QObject, public IDesignArchiveExtension
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignArchiveExtension)

public:
    FakeExtension(const QString& type, const QString& tag, QStringList* calls)
        : type(type), tag(tag), calls(calls), widget(new QWidget)
    {}
    ~FakeExtension() override { delete widget.data(); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* extensionWidget() override
    {
        calls->append(tag + QStringLiteral(":widget"));
        return widget;
    }
    QString archiveType() const override { return type; }
    QString destinationPathOnActivation() const override
    {
        calls->append(tag + QStringLiteral(":activation"));
        return activation;
    }
    void setArchiveDialogWidget(DesignArchiveOutputParserDialog* d) override
    {
        calls->append(tag + (d ? QStringLiteral(":dialog") : QStringLiteral(":null")));
        dialog = d;
    }
    void updateArchiveDialogWidget() override
    {
        calls->append(tag + QStringLiteral(":update"));
        if (dialog && hides) {
            dialog->setAppendVersionCheckboxVisible(false);
            dialog->setIncludedItemsGroupboxVisible(false);
            dialog->setDestinationPathReadOnly(true);
        }
    }
    TervalonCore::DesignItems archiveDesignItems() const override { return TervalonCore::ItemFiles; }
    bool archiveIncludeInstaller() const override { return true; }

signals:
    void destinationPathChanged(const QString& path) override;

public slots:
    void handleDestinationPathChanged(const QString& path) override
    {
        calls->append(tag + QStringLiteral(":path=") + path);
    }

public:
    QString type;
    QString tag;
    QStringList* calls;
    QPointer<QWidget> widget;
    QString activation;
    bool hides = true;
    DesignArchiveOutputParserDialog* dialog = nullptr;
};

template <typename T>
T* child(QObject* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no control %s", name);
    return widget;
}

QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// The "Create Design Archive" dialog: its lists, the destinations it builds
// for each archive type and format, the checks of a typed destination, its
// remembered settings and the archive types that plug-ins add.
class tst_DesignArchiveDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openingState();
    void archiveDestinationAndVersion();
    void destinationIsWhatTheDialogShows_data();
    void destinationIsWhatTheDialogShows();
    void typedDestinations_data();
    void typedDestinations();
    void typesRestoreArchiveDestination();
    void templateAndExampleDetails();
    void settingsOnCancelAndOk();
    void languageChangeStartsOnArchive();
    void extensions();
    void extensionWidgetOutlivesDialog();

private:
    std::unique_ptr<TestSupport::FakeDesign> newDesign(const QString& name);
    QSettings* settings();

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TervalonCore::DesignStructure> m_structure;
    std::unique_ptr<QSettings> m_settings;
    QList<QObject*> m_pooled;
};

void tst_DesignArchiveDialog::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
}

void tst_DesignArchiveDialog::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    QFile::remove(TervalonCore::DesignManager::instance()->localSettingsPath());
    TervalonCore::DesignManager::instance()->setStandardPath(TervalonCore::DesignManager::StandardPathBackups,
                                                             m_folder->filePath(QStringLiteral("backups")));
    m_structure = std::make_unique<TervalonCore::DesignStructure>(QStringLiteral("archive.dialog"));
    m_structure->addDesignNode(QStringLiteral("Archives"))->setWorkingFolderSpecification(QStringLiteral("archives"));
    m_structure->setUnassignedFileAssociationsNode(QStringLiteral("Archives"));
}

void tst_DesignArchiveDialog::cleanup()
{
    for (QObject* object : std::as_const(m_pooled)) {
        Core::CorvexaCoreApplication::objectManager()->removeObject(object);
        delete object;
    }
    m_pooled.clear();
    m_settings.reset();
    m_structure.reset();
}

std::unique_ptr<TestSupport::FakeDesign> tst_DesignArchiveDialog::newDesign(const QString& name)
{
    auto design = std::make_unique<TestSupport::FakeDesign>();
    design->name = name;
    design->major = 1;
    design->minor = 2;
    design->description = QStringLiteral("Video scaler");
    design->workingFolder_ = m_folder->filePath(name);
    design->structure = m_structure.get();
    return design;
}

QSettings* tst_DesignArchiveDialog::settings()
{
    m_settings = std::make_unique<QSettings>(TervalonCore::DesignManager::instance()->localSettingsPath(),
                                             QSettings::IniFormat);
    return m_settings.get();
}

void tst_DesignArchiveDialog::openingState()
{
    auto design = newDesign(QStringLiteral("My_Design"));
    {
        DesignArchiveOutputParserDialog dialog(design.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Design Archive"));
        QCOMPARE(itemsOf(child<QComboBox>(&dialog, "cmbArchiveType")),
                 QStringList({"Archive", "Backup", "Design Example", "Design Template"}));
        QCOMPARE(itemsOf(child<QComboBox>(&dialog, "cmbFileFormat")),
                 QStringList({"7Z", "BZIP2", "GZIP", "ISO", "TAR", "UDF", "ZIP"}));
        QCOMPARE(child<QComboBox>(&dialog, "cmbFileFormat")->currentText(), QStringLiteral("ZIP"));
        QCOMPARE(int(dialog.getCheckedItems()), 0);
        QVERIFY(!dialog.chkAddInstaller() && !dialog.chkOpenOutputPath() && !dialog.chkVersionSpecific());
        QVERIFY(child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(child<QCheckBox>(&dialog, "chkAddInstaller")->text(),
                 QStringLiteral("Tervalon Workspace v2.2.0 Installer"));
    }
    // Stored choices come back, except the archive type.
    QSettings* stored = settings();
    stored->beginGroup(QStringLiteral("Plugins/Standard Design Parsers"));
    stored->setValue(QStringLiteral("archive_export_check_open_output_path"), true);
    stored->setValue(QStringLiteral("archive_export_check_installer"), true);
    stored->setValue(QStringLiteral("exported_design_items"), 0x03);
    stored->setValue(QStringLiteral("archive_type"), QStringLiteral("Backup"));
    stored->setValue(QStringLiteral("file_format"), QStringLiteral("7Z"));
    stored->sync();
    DesignArchiveOutputParserDialog dialog(design.get());
    QCOMPARE(dialog.archiveType(), QStringLiteral("Archive"));
    QCOMPARE(child<QComboBox>(&dialog, "cmbFileFormat")->currentText(), QStringLiteral("7Z"));
    QCOMPARE(int(dialog.getCheckedItems()), 0x03);
    QVERIFY(dialog.chkAddInstaller() && dialog.chkOpenOutputPath());
    QVERIFY(dialog.destinationFilePath().endsWith(QStringLiteral(".7z")));
}

void tst_DesignArchiveDialog::archiveDestinationAndVersion()
{
    auto design = newDesign(QStringLiteral("My_Design"));
    DesignArchiveOutputParserDialog dialog(design.get());
    auto* destination = child<QLineEdit>(&dialog, "txtDestinationFile");
    auto* version = child<QCheckBox>(&dialog, "chkAppendVersionNumber");
    const QString folder = m_folder->filePath(QStringLiteral("My_Design/archives/"));
    QCOMPARE(destination->text(), folder + QStringLiteral("My_Design.zip"));
    version->setChecked(true);
    QCOMPARE(destination->text(), folder + QStringLiteral("My_Design_v1_002.zip"));
    version->setChecked(false);
    QCOMPARE(destination->text(), folder + QStringLiteral("My_Design.zip"));
    // A name that already carries the version gets it only once.
    destination->setText(folder + QStringLiteral("My_Design_v1_002.zip"));
    version->setChecked(true);
    QCOMPARE(destination->text(), folder + QStringLiteral("My_Design_v1_002.zip"));
    QVERIFY(dialog.chkVersionSpecific());
}

void tst_DesignArchiveDialog::destinationIsWhatTheDialogShows_data()
{
    QTest::addColumn<QVariant>("lowerCase");
    QTest::newRow("lower-case paths absent") << QVariant();
    QTest::newRow("lower-case paths on") << QVariant(true);
    QTest::newRow("lower-case paths off") << QVariant(false);
}

// The archive lands at the path the dialog shows, letter case included,
// whatever the lower-case setting of working paths says.
void tst_DesignArchiveDialog::destinationIsWhatTheDialogShows()
{
    QFETCH(QVariant, lowerCase);
    if (lowerCase.isValid()) {
        settings()->setValue(QStringLiteral("Designs/General/create_lower_case_working_paths"), lowerCase);
        m_settings->sync();
    }
    auto design = newDesign(QStringLiteral("My_Design"));
    DesignArchiveOutputParserDialog dialog(design.get());
    child<QCheckBox>(&dialog, "chkAppendVersionNumber")->setChecked(true);
    const QString shown = child<QLineEdit>(&dialog, "txtDestinationFile")->text();
    const QString folder = m_folder->filePath(QStringLiteral("My_Design/archives"));
    QCOMPARE(shown, folder + QStringLiteral("/My_Design_v1_002.zip"));
    QCOMPARE(dialog.destinationFilePath(), shown);
    QCOMPARE(dialog.destinationPath(), folder);
    QCOMPARE(dialog.destinationFileName(), QStringLiteral("My_Design_v1_002.zip"));
    QCOMPARE(dialog.destinationFileBaseName(), QStringLiteral("My_Design_v1_002"));
}

void tst_DesignArchiveDialog::typedDestinations_data()
{
    QTest::addColumn<QString>("designName");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed"); // empty: the derived destination
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedFormat");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("toolTip");
    const QString unsupported = QStringLiteral("A GZIP file compresses a single file");
    QTest::newRow("GZIP chosen") << "My_Design" << "GZIP" << "" << "My_Design.gz" << "GZIP" << false << unsupported;
    QTest::newRow(".gzip under GZIP stays")
        << "My_Design" << "GZIP" << "x.gzip" << "x.gzip" << "GZIP" << false << unsupported;
    QTest::newRow(".gzip under ZIP switches") << "My_Design" << "ZIP" << "x.gzip" << "x.gz" << "GZIP" << false
                                              << unsupported;
    QTest::newRow(".ZIP under ZIP is flagged")
        << "My_Design" << "ZIP" << "x.ZIP" << "x.ZIP" << "ZIP" << false << "Invalid file suffix: ZIP";
    QTest::newRow(".ZIP under 7Z switches") << "My_Design" << "7Z" << "x.ZIP" << "x.zip" << "ZIP" << true << "";
    QTest::newRow(".tar.gz") << "My_Design" << "ZIP" << "x.tar.gz" << "x.tar.gz" << "ZIP" << false
                             << "Invalid file suffix: tar.gz";
    QTest::newRow("dotted design name") << "My.Design" << "ZIP" << "" << "My.Design.zip" << "ZIP" << false
                                        << "Invalid file suffix: Design.zip";
    QTest::newRow("invalid characters") << "My_Design" << "ZIP" << "x?.zip" << "x?.zip" << "ZIP" << false
                                        << "Your path contains invalid characters:\n\n: * ? \" < > |";
    QTest::newRow("ISO") << "My_Design" << "ISO" << "" << "My_Design.iso" << "ISO" << false
                         << "7za can read ISO images but cannot write them";
    QTest::newRow("TAR") << "My_Design" << "TAR" << "" << "My_Design.tar" << "TAR" << true << "";
}

void tst_DesignArchiveDialog::typedDestinations()
{
    QFETCH(QString, designName);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, expectedFormat);
    QFETCH(bool, ok);
    QFETCH(QString, toolTip);
    auto design = newDesign(designName);
    DesignArchiveOutputParserDialog dialog(design.get());
    auto* destination = child<QLineEdit>(&dialog, "txtDestinationFile");
    auto* formats = child<QComboBox>(&dialog, "cmbFileFormat");
    formats->setCurrentText(format);
    const QString folder = m_folder->filePath(QStringLiteral("typed/"));
    if (!typed.isEmpty())
        destination->setText(folder + typed);
    QCOMPARE(QFileInfo(destination->text()).fileName(), expected);
    QCOMPARE(formats->currentText(), expectedFormat);
    QCOMPARE(child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled(), ok);
    QCOMPARE(destination->styleSheet(), ok ? QStringLiteral("QLineEdit{color: black}")
                                           : QStringLiteral("QLineEdit{color: red}"));
    if (!toolTip.isEmpty())
        QVERIFY2(destination->toolTip().startsWith(toolTip), qPrintable(destination->toolTip()));
}

void tst_DesignArchiveDialog::typesRestoreArchiveDestination()
{
    auto design = newDesign(QStringLiteral("My_Design"));
    DesignArchiveOutputParserDialog dialog(design.get());
    auto* types = child<QComboBox>(&dialog, "cmbArchiveType");
    auto* destination = child<QLineEdit>(&dialog, "txtDestinationFile");
    destination->setText(m_folder->filePath(QStringLiteral("mine/edited.zip")));
    types->setCurrentText(QStringLiteral("Backup"));
    QCOMPARE(destination->text(), m_folder->filePath(QStringLiteral("backups/My_Design.zip")));
    QVERIFY(!destination->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btnDestinationFile")->isEnabled());
    child<QComboBox>(&dialog, "cmbFileFormat")->setCurrentText(QStringLiteral("7Z"));
    QCOMPARE(destination->text(), m_folder->filePath(QStringLiteral("backups/My_Design.7z")));
    types->setCurrentText(QStringLiteral("Archive"));
    QCOMPARE(destination->text(), m_folder->filePath(QStringLiteral("mine/edited.7z")));
    QVERIFY(destination->isEnabled());
}

void tst_DesignArchiveDialog::templateAndExampleDetails()
{
    auto design = newDesign(QStringLiteral("My_Design"));
    DesignArchiveOutputParserDialog dialog(design.get());
    dialog.show();
    auto* types = child<QComboBox>(&dialog, "cmbArchiveType");
    auto* details = child<QGroupBox>(&dialog, "groupBoxExampleTemplateDetails");
    QVERIFY(!details->isVisible());
    types->setCurrentText(QStringLiteral("Design Template"));
    QVERIFY(details->isVisible());
    QCOMPARE(details->title(), QStringLiteral("Template Parameters:"));
    QCOMPARE(dialog.destinationFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/config/examples/My_Design.zip"));
    QCOMPARE(dialog.archiveParameterName(), QStringLiteral("My_Design"));
    QCOMPARE(dialog.archiveParameterVersion(), QStringLiteral("1.002"));
    QCOMPARE(dialog.archiveParameterDescription(), QStringLiteral("Video scaler"));

    child<QLineEdit>(&dialog, "txtArchiveName")->setText(QStringLiteral("renamed"));
    child<QLineEdit>(&dialog, "txtArchiveTags")->setText(QStringLiteral("a;;b"));
    child<QLineEdit>(&dialog, "txtArchiveCategory")->setText(QStringLiteral("Boards::Video"));
    child<QLineEdit>(&dialog, "txtArchiveSummary")->setText(QStringLiteral("summary"));
    types->setCurrentText(QStringLiteral("Design Example"));
    QCOMPARE(details->title(), QStringLiteral("Example Parameters:"));
    QCOMPARE(dialog.archiveParameterName(), QStringLiteral("My_Design"));
    QCOMPARE(dialog.archiveParameterTags(), QStringList({"a", "", "b"}));
    QCOMPARE(dialog.archiveParameterCategory().levels(), QStringList({"Boards", "Video"}));
    QCOMPARE(dialog.archiveParameterSummary(), QStringLiteral("summary"));
    child<QLineEdit>(&dialog, "txtArchiveTags")->clear();
    QCOMPARE(dialog.archiveParameterTags(), QStringList({""}));
    types->setCurrentText(QStringLiteral("Backup"));
    QVERIFY(!details->isVisible());
}

void tst_DesignArchiveDialog::settingsOnCancelAndOk()
{
    auto design = newDesign(QStringLiteral("My_Design"));
    const QString group = QStringLiteral("Plugins/Standard Design Parsers/");
    {
        DesignArchiveOutputParserDialog dialog(design.get());
        child<QCheckBox>(&dialog, "chkOpenOutputPath")->setChecked(true);
        dialog.reject();
    }
    QVERIFY(!settings()->contains(group + QStringLiteral("archive_export_check_open_output_path")));

    // OK onto an existing folder asks; No keeps the dialog open, the settings written.
    DesignArchiveOutputParserDialog dialog(design.get());
    child<QComboBox>(&dialog, "cmbFileFormat")->setCurrentText(QStringLiteral("7Z"));
    child<QCheckBox>(&dialog, "chkOpenOutputPath")->setChecked(true);
    child<QCheckBox>(&dialog, "chkAddInstaller")->setChecked(true);
    child<QComboBox>(&dialog, "cmbArchiveType")->setCurrentText(QStringLiteral("Backup"));
    const QString existing = m_folder->filePath(QStringLiteral("backups/My_Design.7z"));
    QVERIFY(QDir().mkpath(existing));
    QCOMPARE(child<QLineEdit>(&dialog, "txtDestinationFile")->text(), existing);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        dialog.accept();
        QCOMPARE(answers.askedTitles(), QStringList({"Standard Design Parsers Plugin"}));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QSettings* stored = settings();
    QCOMPARE(stored->value(group + QStringLiteral("archive_export_check_open_output_path")).toBool(), true);
    QCOMPARE(stored->value(group + QStringLiteral("archive_export_check_installer")).toBool(), true);
    QCOMPARE(stored->value(group + QStringLiteral("archive_type")).toString(), QStringLiteral("Backup"));
    QCOMPARE(stored->value(group + QStringLiteral("file_format")).toString(), QStringLiteral("7Z"));
    QCOMPARE(stored->value(group + QStringLiteral("exported_design_items")).toInt(), 0);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_DesignArchiveDialog::languageChangeStartsOnArchive()
{
    QStringList calls;
    auto* extension = new FakeExtension(QStringLiteral("Package"), QStringLiteral("p"), &calls);
    m_pooled << extension;
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(extension));
    auto design = newDesign(QStringLiteral("My_Design"));
    DesignArchiveOutputParserDialog dialog(design.get());
    auto* types = child<QComboBox>(&dialog, "cmbArchiveType");
    types->setCurrentText(QStringLiteral("Backup"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(types->currentText(), QStringLiteral("Archive"));
    QCOMPARE(itemsOf(types), QStringList({"Archive", "Backup", "Design Example", "Design Template", "Package"}));
    QVERIFY(child<QLineEdit>(&dialog, "txtDestinationFile")->isEnabled());
}

void tst_DesignArchiveDialog::extensions()
{
    QStringList calls;
    auto* first = new FakeExtension(QStringLiteral("Package"), QStringLiteral("a"), &calls);
    auto* second = new FakeExtension(QStringLiteral("Package"), QStringLiteral("b"), &calls);
    auto* builtIn = new FakeExtension(QStringLiteral("Backup"), QStringLiteral("c"), &calls);
    auto* other = new QObject;
    m_pooled << first << second << builtIn << other;
    for (QObject* object : std::as_const(m_pooled))
        QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(object));
    first->activation = m_folder->filePath(QStringLiteral("pkg/package.zip"));

    QStringList warnings;
    auto connection = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
                              [&warnings](const QString&, Logging::Logger::MessageType type, const QString& message,
                                          bool) {
                                  if (type == Logging::Logger::Warning)
                                      warnings << message;
                              });
    auto design = newDesign(QStringLiteral("My_Design"));
    auto dialog = std::make_unique<DesignArchiveOutputParserDialog>(design.get());
    disconnect(connection);
    QCOMPARE(warnings, QStringList({"Cannot add design archive extension that uses a default name. "
                                    "Extension will be skipped."}));
    auto* types = child<QComboBox>(dialog.get(), "cmbArchiveType");
    QCOMPARE(itemsOf(types),
             QStringList({"Archive", "Backup", "Design Example", "Design Template", "Package", "Package"}));
    // Handed the dialog first; then both follow the destination built for "Archive".
    const QString archive = child<QLineEdit>(dialog.get(), "txtDestinationFile")->text();
    QCOMPARE(calls.mid(0, 2), QStringList({"a:dialog", "b:dialog"}));
    QCOMPARE(calls.mid(calls.size() - 2), QStringList({"a:path=" + archive, "b:path=" + archive}));
    QCOMPARE(first->dialog, dialog.get());
    calls.clear();

    // Selecting either "Package" activates the first extension, in order.
    dialog->show();
    types->setCurrentIndex(5);
    const QString activation = first->activation;
    QCOMPARE(calls, QStringList({"a:widget", "a:path=" + archive, "a:activation", "a:path=" + activation,
                                 "b:path=" + activation, "a:update"}));
    QCOMPARE(first->widget->parentWidget(), child<QWidget>(dialog.get(), "widgetExtensionWidgetHolder"));
    QVERIFY(first->widget->isVisible());
    QVERIFY(!child<QCheckBox>(dialog.get(), "chkAppendVersionNumber")->isVisible());
    QVERIFY(!child<QGroupBox>(dialog.get(), "groupBoxIncludedItems")->isVisible());
    QVERIFY(!child<QLineEdit>(dialog.get(), "txtDestinationFile")->isEnabled());
    QCOMPARE(int(dialog->getCheckedItems()), int(TervalonCore::ItemFiles));
    QVERIFY(dialog->chkAddInstaller());
    QCOMPARE(dialog->getCurrentExtensionInterface(), first);
    QCOMPARE(dialog->currentExtension(), QStringLiteral("zip"));

    // The extension announces a destination; the dialog shows it.
    emit second->destinationPathChanged(m_folder->filePath(QStringLiteral("pkg/other.zip")));
    QCOMPARE(dialog->destinationFilePath(), m_folder->filePath(QStringLiteral("pkg/other.zip")));

    // Back to "Archive": the holder is hidden, the user's destination returns.
    types->setCurrentText(QStringLiteral("Archive"));
    QCOMPARE(child<QLineEdit>(dialog.get(), "txtDestinationFile")->text(), archive);
    QVERIFY(!child<QWidget>(dialog.get(), "widgetExtensionWidgetHolder")->isVisible());

    // Gone, the dialog withdraws itself; the next dialog hands itself over again.
    calls.clear();
    dialog.reset();
    QCOMPARE(calls, QStringList({"a:null", "b:null"}));
    QVERIFY(!first->dialog && !second->dialog);
}

void tst_DesignArchiveDialog::extensionWidgetOutlivesDialog()
{
    QStringList calls;
    auto* extension = new FakeExtension(QStringLiteral("Package"), QStringLiteral("a"), &calls);
    extension->hides = false;
    m_pooled << extension;
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(extension));
    auto design = newDesign(QStringLiteral("My_Design"));
    {
        DesignArchiveOutputParserDialog dialog(design.get());
        child<QComboBox>(&dialog, "cmbArchiveType")->setCurrentText(QStringLiteral("Package"));
        QVERIFY(extension->widget->parentWidget());
        // The default activation empties the destination, which is then judged.
        QCOMPARE(child<QLineEdit>(&dialog, "txtDestinationFile")->text(), QString());
        QVERIFY(!child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
        // Without its own update the dialog's state stays as "Archive" left it.
        QVERIFY(child<QLineEdit>(&dialog, "txtDestinationFile")->isEnabled());
    }
    QVERIFY(extension->widget);
    QVERIFY(!extension->widget->parentWidget());
    DesignArchiveOutputParserDialog again(design.get());
    child<QComboBox>(&again, "cmbArchiveType")->setCurrentText(QStringLiteral("Package"));
    QCOMPARE(extension->widget->parentWidget(), child<QWidget>(&again, "widgetExtensionWidgetHolder"));
}

TRV_TEST_MAIN(tst_DesignArchiveDialog)
#include "tst_designarchivedialog.moc"
