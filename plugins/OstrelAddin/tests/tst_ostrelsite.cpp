#include "ostrelwidgets.h"

#include "braskfcfgenerator.h"
#include "ostrel_filetypeextensions.h"
#include "ostrel_propertyprovider.h"

#include <FirmwareBase/firmwaredesign.h>

#include <designs/design.h>
#include <interfaces/idesignarchiveextension.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/versioninformation.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <extensionsystem/iplugin.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPluginLoader>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using OstrelAddin::BraskFcfGenerator;
using OstrelAddin::Ostrel_FileTypeExtensions;

namespace {

// A design of the firmware type, which is all the FCF actions look at.
class FirmwareDesign : public Design
{
public:
    using Design::Design;
    QString designTypeName() const override { return typeName; }
    QString typeName = QStringLiteral("Firmware Design");
};

using OstrelTests::w;

// Bitstreams go to "Bitstreams" under the category "Output::Bit"; everything
// else to "Other". The second structure has no bitstream association.
void registerStructures()
{
    DesignStructureManager* manager = DesignStructureManager::instance();
    if (manager->designStructureWithID(QStringLiteral("ostrel.fw")))
        return;
    manager->mimeDatabase()->addMimeTypesFile(TestSupport::fixturesPath(QStringLiteral("ostrel_types.xml")));
    for (const QString& id : {QStringLiteral("ostrel.fw"), QStringLiteral("ostrel.plain")}) {
        DesignStructure* s = TestSupport::newStructure(id, {{"Bitstreams", "bit"}, {"Other", "other"}});
        if (id == QLatin1String("ostrel.fw"))
            s->addFileAssociation(QStringLiteral("application/x-ostrel-bitstream"), QStringLiteral("Output::Bit"),
                                  QStringLiteral("Bitstreams"));
        manager->registerDesignStructure(s, id);
    }
}

struct Fixture
{
    explicit Fixture(const QString& structure = QStringLiteral("ostrel.fw"))
        : design(std::make_unique<FirmwareDesign>(QStringLiteral("radar"), structure))
    {
        design->setWorkingFolderPath(folder.filePath(QStringLiteral("wf")), true,
                                     Interfaces::IDesign::UseFolderAsIs, false);
        design->setVersion(2, 7);
    }
    DesignFile* add(const QString& relative, const QByteArray& content = QByteArray("bits"))
    {
        return design->addDesignFile(folder.writeFile(relative, content));
    }
    TestSupport::TemporaryFolder folder;
    std::unique_ptr<FirmwareDesign> design;
};

QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* action : actions)
        list << action->text();
    return list;
}

} // namespace

// The site plug-in's services: the Brask design properties, the FCF actions
// on firmware design files with the files they add to the design, and the
// plug-in object with its Tools command.
class tst_OstrelSite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void propertySpecifications();
    void contextActions_data();
    void contextActions();
    void firmwareDesignsOfThePluginGetTheActions();
    void actionsFollowDesignState();
    void createFcfFillsFromClickedDesign();
    void generatedFilesJoinTheirDesign_data();
    void generatedFilesJoinTheirDesign();
    void openFcfLoadsCompanion();
    void windowLivesUntilClosed();
    void pluginPublishesServicesAndTool();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_OstrelSite::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Dora"));
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    registerStructures();
}

void tst_OstrelSite::propertySpecifications()
{
    OstrelAddin::Ostrel_PropertyProvider provider;
    const QList<Core::PropertySpecification> specs = provider.availableProperties();
    QCOMPARE(specs.size(), 3);
    const QStringList names{"Ostrel Brask Device", "Ostrel Brask Config Number", "Ostrel Brask Module"};
    const QList<int> types{QMetaType::QString, QMetaType::Int, QMetaType::QString};
    const QStringList helpStarts{"Specifies the device to use", "Specifies the flash location  to use",
                                 "Specifies the module to use"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(specs.at(i).propertyName(), names.at(i));
        QCOMPARE(specs.at(i).type(), types.at(i));
        QCOMPARE(specs.at(i).className(), QStringLiteral("TervalonCore::Design"));
        QVERIFY(specs.at(i).description().startsWith(helpStarts.at(i)));
        QVERIFY(!specs.at(i).defaultValue().isValid());
        QCOMPARE(specs.at(i).isReadOnly(), Core::PropertySpecification().isReadOnly());
        QCOMPARE(specs.at(i).isRemovable(), Core::PropertySpecification().isRemovable());
    }
    QVERIFY(specs.at(0).description().endsWith(
        QLatin1String("For PXM: Interface_FPGA, Processing_FPGA_1, Processing_FPGA_2, Processing_FPGA_3")));
    QVERIFY(provider.prohibitedCustomPropertiesClasses().isEmpty());
    QVERIFY(qobject_cast<Core::Interfaces::IAvailablePropertyProvider*>(&provider));
}

void tst_OstrelSite::contextActions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QStringList>("actions");
    const QString fw = QStringLiteral("Firmware Design");
    const QString main = QStringLiteral("MainDesignWidget");
    QTest::newRow("bin") << "top.bin" << fw << main << QStringList{"Create FCF"};
    QTest::newRow("txt") << "notes.txt" << fw << main << QStringList{"Open FCF"};
    QTest::newRow("complete suffix") << "top.rev2.bin" << fw << main << QStringList();
    QTest::newRow("upper case") << "TOP.BIN" << fw << main << QStringList();
    QTest::newRow("other suffix") << "top.fcf" << fw << main << QStringList();
    QTest::newRow("other design type") << "top.bin" << "Custom Design" << main << QStringList();
    QTest::newRow("other view") << "top.bin" << fw << "CompareWidget" << QStringList();
}

void tst_OstrelSite::contextActions()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(QString, context);
    QFETCH(QStringList, actions);
    Fixture fixture;
    fixture.design->typeName = type;
    DesignFile* item = fixture.add(file);
    QVERIFY(item);
    Ostrel_FileTypeExtensions extensions;
    const QList<QAction*> offered = extensions.contextMenuActions(item, context);
    QCOMPARE(texts(offered), actions);
    // The same action comes back each time.
    QCOMPARE(extensions.contextMenuActions(item, context), offered);

    // Folders get nothing.
    DesignFolder* folder = fixture.design->addDesignFolder(fixture.folder.filePath(QStringLiteral("sub")));
    QVERIFY(folder);
    QVERIFY(extensions.contextMenuActions(folder, QStringLiteral("MainDesignWidget")).isEmpty());
}

// The design type of the firmware plug-in, not a stand-in: its .bin and .txt
// files get the FCF actions.
void tst_OstrelSite::firmwareDesignsOfThePluginGetTheActions()
{
    TestSupport::TemporaryFolder folder;
    FirmwareBase::FirmwareDesign design(QStringLiteral("radar"), QStringLiteral("ostrel.fw"));
    QVERIFY(design.setWorkingFolderPath(folder.filePath(QStringLiteral("wf")), true,
                                        Interfaces::IDesign::UseFolderAsIs, false));
    DesignFile* bitstream = design.addDesignFile(folder.writeFile(QStringLiteral("wf/top.bin"), "bits"));
    DesignFile* notes = design.addDesignFile(folder.writeFile(QStringLiteral("wf/notes.txt"), "fcf"));
    QVERIFY(bitstream && notes);
    Ostrel_FileTypeExtensions extensions;
    QCOMPARE(texts(extensions.contextMenuActions(bitstream, QStringLiteral("MainDesignWidget"))),
             QStringList{QStringLiteral("Create FCF")});
    QCOMPARE(texts(extensions.contextMenuActions(notes, QStringLiteral("MainDesignWidget"))),
             QStringList{QStringLiteral("Open FCF")});
}

void tst_OstrelSite::actionsFollowDesignState()
{
    Fixture fixture;
    Ostrel_FileTypeExtensions extensions;
    extensions.refreshForDesignState(true, true); // nothing made yet: nothing to do
    QAction* create = extensions.contextMenuActions(fixture.add(QStringLiteral("top.bin")),
                                                    QStringLiteral("MainDesignWidget")).value(0);
    QVERIFY(create && create->isEnabled());
    extensions.refreshForDesignState(false, true);
    QVERIFY(!create->isEnabled());
    extensions.refreshForDesignState(true, false);
    QVERIFY(!create->isEnabled());
    extensions.refreshForDesignState(false, false);
    QVERIFY(create->isEnabled());
}

// The window takes the values of the design whose file was clicked, open or
// active or not; a device is only taken with its module.
void tst_OstrelSite::createFcfFillsFromClickedDesign()
{
    Fixture fixture;
    DesignFile* bin = fixture.add(QStringLiteral("out/top.bin"), QByteArray(3000, 'b'));
    fixture.design->setDesignPropertyValue(QStringLiteral("Ostrel Brask Module"), QStringLiteral("FXM"));
    fixture.design->setDesignPropertyValue(QStringLiteral("Ostrel Brask Config Number"), 4);
    Core::ObjectManager::setSharedProperty(fixture.design.get(), QStringLiteral("CurrentVersionChanges"),
                                           QStringLiteral("Faster FIR"));
    Ostrel_FileTypeExtensions extensions;
    extensions.handleActionCreateFCF(); // nothing asked for yet
    QVERIFY(!extensions.generator());

    extensions.contextMenuActions(bin, QStringLiteral("MainDesignWidget")).first()->trigger();
    BraskFcfGenerator* window = extensions.generator();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(w<QLineEdit>(window, "MajorVerEditBox")->text(), QStringLiteral("2"));
    QCOMPARE(w<QLineEdit>(window, "MinorVerEditBox")->text(), QStringLiteral("7"));
    QCOMPARE(w<QLineEdit>(window, "AuthoEditBox")->text(), QStringLiteral("Dora"));
    QCOMPARE(w<QLineEdit>(window, "CiNumEditBox")->text(), QStringLiteral("0"));
    QCOMPARE(w<QLineEdit>(window, "txtInputFile")->text(), bin->actualFilePath());
    QCOMPARE(w<QLabel>(window, "BinFileSize")->text(), QStringLiteral("3000  Bytes"));
    QCOMPARE(window->getModule(), QStringLiteral("FXM"));
    QCOMPARE(window->getDevice(), QStringLiteral("Interface_FPGA"));
    QCOMPARE(window->getConfigNum(), 1);
    QCOMPARE(w<QTextEdit>(window, "DescriptionMemo")->toPlainText(), QStringLiteral("Faster FIR"));

    // With the device set, the configuration number is taken too.
    fixture.design->setDesignPropertyValue(QStringLiteral("Ostrel Brask Device"), QStringLiteral("Clock_Master_Device"));
    extensions.handleActionCreateFCF();
    QCOMPARE(extensions.generator(), window);
    QCOMPARE(window->getDevice(), QStringLiteral("Clock_Master_Device"));
    QCOMPARE(window->getConfigNum(), 4);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    delete window;
}

void tst_OstrelSite::generatedFilesJoinTheirDesign_data()
{
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("category");
    QTest::newRow("bitstream node") << "ostrel.fw" << "Bitstreams" << "Output::Bit";
    QTest::newRow("no bitstream association") << "ostrel.plain" << "Other" << "";
}

void tst_OstrelSite::generatedFilesJoinTheirDesign()
{
    QFETCH(QString, structure);
    QFETCH(QString, node);
    QFETCH(QString, category);
    Fixture fixture(structure);
    DesignFile* bin = fixture.add(QStringLiteral("out/top.bin"), QByteArray(100, 'b'));
    const QString fcf = fixture.folder.filePath(QStringLiteral("out/top.fcf"));
    const QString txt = fixture.folder.filePath(QStringLiteral("out/top.txt"));
    Ostrel_FileTypeExtensions extensions;
    for (int round = 0; round < 2; ++round) {
        TestSupport::LogRecorder logged;
        TestSupport::ScriptedAnswers answers;
        if (round == 1)
            answers.answerButton(QMessageBox::Yes); // overwrite the first round's files
        extensions.contextMenuActions(bin, QStringLiteral("MainDesignWidget")).first()->trigger();
        BraskFcfGenerator* window = extensions.generator();
        window->setModule(QStringLiteral("PXM"));
        window->setDevice(QStringLiteral("Processing_FPGA_2"));
        window->setConfigNum(6);
        w<QPushButton>(window, "GenerateButton")->click();
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!extensions.generator());

        const QString verb = round == 0 ? QStringLiteral("added generated file \"%1\" to design.")
                                        : QStringLiteral("updated generated file \"%1\" in design.");
        QCOMPARE(logged.typedMessages().filter(QStringLiteral("generated file")),
                 QStringList({"2: Successfully " + verb.arg(fcf), "2: Successfully " + verb.arg(txt)}));
        QCOMPARE(fixture.design->designFileCount(QString(), true), 3);
        for (const QString& path : {fcf, txt}) {
            DesignFile* file = fixture.design->hasFileAtPath(path, Qt::CaseInsensitive);
            QVERIFY2(file, qPrintable(path));
            QCOMPARE(Core::ObjectManager::getSharedProperty(file, QStringLiteral("Generated Item")).value().toBool(),
                     true);
            QCOMPARE(Core::ObjectManager::getSharedProperty(file, QStringLiteral("Version Association")).value().toString(),
                     QStringLiteral("2.007"));
            QCOMPARE(file->getCategoryString(), category);
            QCOMPARE(file->designNode()->objectName(), node);
        }
        QCOMPARE(fixture.design->getDesignPropertyValue(QStringLiteral("Ostrel Brask Module")).toString(),
                 QStringLiteral("PXM"));
        QCOMPARE(fixture.design->getDesignPropertyValue(QStringLiteral("Ostrel Brask Device")).toString(),
                 QStringLiteral("Processing_FPGA_2"));
        QCOMPARE(fixture.design->getDesignPropertyValue(QStringLiteral("Ostrel Brask Config Number")).toInt(), 6);
    }
    // The programming file itself is untouched.
    QCOMPARE(TestSupport::readFile(bin->actualFilePath()), QByteArray(100, 'b'));
}

void tst_OstrelSite::openFcfLoadsCompanion()
{
    Fixture fixture;
    const QString bin = fixture.folder.writeFile(QStringLiteral("top.bin"), "bits");
    {
        BraskFcfGenerator writer;
        writer.setBinFile(bin);
        writer.setAuthor(QStringLiteral("Eve"));
        writer.setCINumber(QStringLiteral("CI-3"));
        writer.setModule(QStringLiteral("FXM2"));
        QVERIFY(writer.updateConfigData());
    }
    DesignFile* txt = fixture.design->addDesignFile(fixture.folder.filePath(QStringLiteral("top.txt")));
    QVERIFY(txt);
    Ostrel_FileTypeExtensions extensions;
    extensions.contextMenuActions(txt, QStringLiteral("MainDesignWidget")).first()->trigger();
    BraskFcfGenerator* window = extensions.generator();
    QVERIFY(window && window->isVisible());
    QCOMPARE(w<QLineEdit>(window, "AuthoEditBox")->text(), QStringLiteral("Eve"));
    QCOMPARE(window->getModule(), QStringLiteral("FXM2"));
    QCOMPARE(w<QLineEdit>(window, "txtInputFile")->text(), bin);
    delete window;
}

void tst_OstrelSite::windowLivesUntilClosed()
{
    Fixture fixture;
    DesignFile* bin = fixture.add(QStringLiteral("top.bin"));
    Ostrel_FileTypeExtensions extensions;
    QAction* create = extensions.contextMenuActions(bin, QStringLiteral("MainDesignWidget")).first();
    create->trigger();
    QPointer<BraskFcfGenerator> first = extensions.generator();
    w<QLineEdit>(first, "CiNumEditBox")->setText(QStringLiteral("typed"));
    extensions.contextMenuActions(bin, QStringLiteral("CompareWidget")); // any view moves the current item
    create->trigger();
    QCOMPARE(extensions.generator(), first.data());
    QCOMPARE(w<QLineEdit>(first, "CiNumEditBox")->text(), QStringLiteral("0"));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    create->trigger();
    QVERIFY(extensions.generator());
    delete extensions.generator();

    // A clicked item that is gone opens nothing.
    extensions.contextMenuActions(bin, QStringLiteral("MainDesignWidget"));
    fixture.design.reset();
    create->trigger();
    QVERIFY(!extensions.generator());
}

void tst_OstrelSite::pluginPublishesServicesAndTool()
{
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libOstrelAddin.so"));
    auto* plugin = qobject_cast<ExtensionSystem::IPlugin*>(loader.instance());
    QVERIFY2(plugin, qPrintable(loader.errorString()));
    QCOMPARE(plugin->objectName(), QStringLiteral("Ostrel Harl Plugin"));
    QCOMPARE(plugin->pluginVersion(), QStringLiteral("2.2.0"));
    QVERIFY(plugin->pluginDependencies().isEmpty());
    const Core::VersionInformation version = plugin->pluginVersionInformation();
    QCOMPARE(version.versionString(), QStringLiteral("2.2.0"));
    QCOMPARE(version.supportedVersions().size(), 1);
    QCOMPARE(version.supportedVersions().first().toString(), QStringLiteral("2.2.0"));
    QCOMPARE(plugin->pluginCategory().levels(), QStringList{"Ostrel"});
    QString error;
    QVERIFY(plugin->initialize(&error));
    QVERIFY(plugin->initializeDependencies(&error));
    QVERIFY(error.isEmpty());

    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    for (const char* id : {"com.Core.Interfaces.IDesignArchiveExtension/1.0",
                           "com.Core.Interfaces.IDesignViewExtensions/1.0",
                           "com.Corvexa.Core.IAvailablePropertyProvider/1.0"})
        QCOMPARE(pool->registeredInterfaces(QLatin1String(id)).size(), 1);
    QCOMPARE(qobject_cast<Interfaces::IDesignArchiveExtension*>(
                 pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IDesignArchiveExtension/1.0")).first())
                 ->archiveType(),
             QStringLiteral("Harl Config Package"));

    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    CoreGui::Command* command = actions->command(QStringLiteral("Tools.FcfGenerator"));
    QVERIFY(command);
    QAction* front = command->action();
    QCOMPARE(front->text(), QStringLiteral("Brask FCF Generator"));
    QVERIFY(actions->menu(QStringLiteral("&Tools"))->menu()->actions().contains(front));
    QVERIFY(front->isEnabled());

    auto windows = [] {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("BraskFcfGenerator"))
                found << widget;
        }
        return found;
    };
    const qsizetype before = windows().size();
    front->trigger();
    QCOMPARE(windows().size(), before + 1);
    QWidget* tool = nullptr;
    for (QWidget* widget : windows()) {
        if (widget->isVisible())
            tool = widget;
    }
    QVERIFY(tool);
    w<QLineEdit>(tool, "AuthoEditBox")->setText(QStringLiteral("kept"));
    tool->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    front->trigger();
    front->trigger();
    QCOMPARE(windows().size(), before + 1);
    QVERIFY(tool->isVisible());
    QCOMPARE(w<QLineEdit>(tool, "AuthoEditBox")->text(), QStringLiteral("kept"));
}

TRV_TEST_MAIN(tst_OstrelSite)
#include "tst_ostrelsite.moc"
