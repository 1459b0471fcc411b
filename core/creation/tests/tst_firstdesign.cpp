// A first design in the workbench, driven on the offscreen platform on a
// session folder that holds only what ships with the program: File > New >
// New Design, the design type with its shipped default structure and the
// standard parsers' "Create Empty Design" lead to an open, saved design laid
// out by that structure.
#include <appcore/tervalonmanager.h>
#include <creation/adddesigndialog.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDialogButtonBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QTextEdit>
#include <QWizard>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

class tst_FirstDesign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultStructureIsChosenForTheType();
    void createsADesignWithTheDefaultStructure();

private:
    AddDesignDialog* openDialog();
    CoreGui::ObserverWidget* list(AddDesignDialog* dialog, const QString& name) const;
    static QObject* item(CoreGui::ObserverWidget* widget, const QString& name);

    TestSupport::TemporaryFolder m_session;
    QObject* m_plugin = nullptr;
};

void tst_FirstDesign::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TervalonManager::setInitialDataPath(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data"));
    TervalonManager::instance()->initialize();
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error),
             qPrintable(error));
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin);
    DesignStructureManager::instance()->initialize();
    DesignManager::instance()->initialize(Interfaces::IDesignManager::InitActions);
}

void tst_FirstDesign::cleanupTestCase()
{
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
}

AddDesignDialog* tst_FirstDesign::openDialog()
{
    // As the "New Design" entry of the File menu opens it.
    CoreGui::Command* command = CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("File.New.Design"));
    if (!command || !command->action())
        return nullptr;
    command->action()->trigger();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<AddDesignDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

CoreGui::ObserverWidget* tst_FirstDesign::list(AddDesignDialog* dialog, const QString& name) const
{
    // The types, structures and options lists, in that order.
    const QStringList lists{QStringLiteral("Design Types"), QStringLiteral("Design Structures"),
                            QStringLiteral("Options")};
    return dialog->findChildren<CoreGui::ObserverWidget*>().value(int(lists.indexOf(name)));
}

QObject* tst_FirstDesign::item(CoreGui::ObserverWidget* widget, const QString& name)
{
    return widget && widget->observerContext() ? widget->observerContext()->subjectReference(name) : nullptr;
}

void tst_FirstDesign::defaultStructureIsChosenForTheType()
{
    AddDesignDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Create / Import Design"));
    CoreGui::ObserverWidget* types = list(dialog, QStringLiteral("Design Types"));
    CoreGui::ObserverWidget* structures = list(dialog, QStringLiteral("Design Structures"));
    CoreGui::ObserverWidget* options = list(dialog, QStringLiteral("Options"));
    QVERIFY(types && structures && options);
    QCOMPARE(structures->observerContext()->subjectCount(), 0);

    types->selectObject(item(types, QStringLiteral("Custom Design")));
    QCOMPARE(dialog->currentDesignType(), QStringLiteral("Custom Design"));
    // The shipped structure, selected as the type's default, lists the parsers' options.
    QCOMPARE(dialog->currentDatabase(), QStringLiteral("Default"));
    QVERIFY(dialog->findChild<QTextEdit*>("txtDescriptionDatabase")->toPlainText().contains("FPGA"));
    const QStringList offered = options->observerContext()->subjectNames();
    for (const char* name : {"Create Empty Design", "Create Design From Folder", "Generate Example Design"})
        QVERIFY2(offered.contains(QLatin1String(name)), qPrintable(offered.join(", ")));
    QVERIFY(offered.contains(QStringLiteral("Import Tervalon Workspace Design")));

    options->selectObject(item(options, QStringLiteral("Create Empty Design")));
    QVERIFY(dialog->findCurrentTriggerAction());
    QVERIFY(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(!dialog->findChild<QTextEdit*>("txtDescriptionParser")->toPlainText().isEmpty());
    dialog->reject();
}

void tst_FirstDesign::createsADesignWithTheDefaultStructure()
{
    AddDesignDialog* dialog = openDialog();
    QVERIFY(dialog);
    CoreGui::ObserverWidget* types = list(dialog, QStringLiteral("Design Types"));
    types->selectObject(item(types, QStringLiteral("Custom Design")));
    CoreGui::ObserverWidget* options = list(dialog, QStringLiteral("Options"));
    options->selectObject(item(options, QStringLiteral("Create Empty Design")));

    QString structureShown;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        timer.stop();
        structureShown = wizard->field(QStringLiteral("FieldDatabaseName")).toString();
        wizard->setField(QStringLiteral("FieldDesignName"), QStringLiteral("Alpha"));
        // "Populate working folder with directory structure defined by design structure."
        wizard->setField(QString(), true);
        wizard->accept();
    });
    timer.start();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    QVERIFY(!dialog->isVisible());
    QCOMPARE(structureShown, QStringLiteral("Default"));
    Interfaces::IDesign* design = nullptr;
    for (Interfaces::IDesign* open : DesignManager::instance()->openDesigns()) {
        if (open->designName() == QLatin1String("Alpha"))
            design = open;
    }
    QVERIFY(design);
    QCOMPARE(design->designStructureID(), QStringLiteral("Default"));
    const QString folder = design->workingFolderPath();
    QCOMPARE(QFileInfo(folder).fileName(), QStringLiteral("Alpha"));
    // Laid out by the shipped structure, with the design file saved in it.
    for (const char* sub : {"src", "sim/tb", "constraints", "ip", "scripts", "doc", "out"})
        QVERIFY2(QFileInfo(folder + QLatin1Char('/') + QLatin1String(sub)).isDir(), sub);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Alpha.tvd.xml")));
    // The choice is remembered for the type.
    QCOMPARE(DesignStructureManager::instance()->defaultStructureNameForDesignType(QStringLiteral("Custom Design")),
             QStringLiteral("Default"));
    // The parser forgets the choice once its action returned.
    auto* parser = qobject_cast<Interfaces::IDesignParser*>(m_plugin);
    QVERIFY(parser->designIdParameters.designTypeName.isEmpty());
    QVERIFY(parser->designIdParameters.designStructureID.isEmpty());
}

TRV_TEST_MAIN(tst_FirstDesign)
#include "tst_firstdesign.moc"
