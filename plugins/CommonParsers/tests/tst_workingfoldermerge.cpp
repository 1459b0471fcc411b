#include <designcopies/designmergewidget.h>
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <mimetypes/mimedatabase.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::Design;
using TervalonCore::DesignFile;
using TervalonCore::DesignMergeWidget;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

// A design moved onto the folder of a saved design merges with it through
// the merge dialog, automatically or after the user's OK, and the result is
// saved in that folder.
class tst_WorkingFolderMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mergeIntoTargetFolder_data();
    void mergeIntoTargetFolder();

private:
    Design* newDesign(const QString& name, const QString& file);
    QStringList fileNames(IDesign* design) const
    {
        QStringList names;
        for (DesignFile* file : design->designFiles(QString(), false, true))
            names.append(file->fileName());
        names.sort();
        return names;
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    QObject* m_plugin = nullptr;
    IDesignParser* m_parser = nullptr;
    QList<QPointer<QObject>> m_designs;
};

void tst_WorkingFolderMerge::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    QVERIFY(m_parser);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin));
    QString error;
    QVERIFY2(TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("localize_types.xml")), &error),
             qPrintable(error));
    auto* structure = new TervalonCore::DesignStructure(QStringLiteral("merge.folder"));
    structure->setIdentifier(QStringLiteral("merge.folder"));
    structure->addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl"));
    structure->addFileAssociation(QStringLiteral("text/x-localize-vhdl"), QStringLiteral("Sources"),
                                  QStringLiteral("HDL"));
    QVERIFY(TervalonCore::DesignStructureManager::instance()->registerDesignStructure(
        structure, QStringLiteral("merge.folder")));
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

void tst_WorkingFolderMerge::cleanupTestCase()
{
    for (const QPointer<QObject>& object : std::as_const(m_designs)) {
        if (auto* design = qobject_cast<IDesign*>(object.data()))
            Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(design->designFilePath());
        delete object.data();
    }
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
}

Design* tst_WorkingFolderMerge::newDesign(const QString& name, const QString& file)
{
    QObject* object = Core::CorvexaCoreApplication::objectManager()->createInstance(Design::staticInstanceFactoryInfo());
    auto* design = qobject_cast<Design*>(object);
    if (!design)
        return nullptr;
    m_designs << object;
    design->setDesignName(name);
    design->setDesignStructureID(QStringLiteral("merge.folder"));
    design->setWorkingFolderPath(m_folder->filePath(name), true, IDesign::UseFolderAsIs, false);
    const QString path = m_folder->writeFile(name + QLatin1Char('/') + file, "entity x;\n");
    QString error;
    if (!design->addDesignFile(QDir::toNativeSeparators(path), QString(), &error))
        qWarning("%s", qPrintable(error));
    return design;
}

void tst_WorkingFolderMerge::mergeIntoTargetFolder_data()
{
    QTest::addColumn<int>("handling");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("automatic") << int(IDesign::AutomaticMerge) << "" << QStringList({"a.vhd", "b.vhd"});
    QTest::newRow("manual, OK") << int(IDesign::ManualMerge) << "ok" << QStringList({"a.vhd", "b.vhd"});
    QTest::newRow("manual, discarded") << int(IDesign::ManualMerge) << "discard" << QStringList({"a.vhd"});
}

void tst_WorkingFolderMerge::mergeIntoTargetFolder()
{
    QFETCH(int, handling);
    QFETCH(QString, answer);
    QFETCH(QStringList, files);
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    Design* beta = newDesign(QStringLiteral("Beta"), QStringLiteral("b.vhd"));
    QVERIFY(beta);
    QString error;
    QVERIFY2(beta->saveDesign(&error), qPrintable(error));
    const QString target = QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("Beta")));
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(beta->designFilePath());
    delete beta;
    Design* alpha = newDesign(QStringLiteral("Alpha"), QStringLiteral("a.vhd"));
    QVERIFY(alpha);

    // Answers the merge dialog once it runs modally.
    bool asked = false;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&asked, &answering, answer]() {
        auto* dialog = qobject_cast<DesignMergeWidget*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        answering.stop();
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        box->button(answer == QLatin1String("ok") ? QDialogButtonBox::Ok : QDialogButtonBox::Discard)->click();
    });
    if (!answer.isEmpty())
        answering.start(20);
    QVERIFY(alpha->setWorkingFolderPath(target, true, IDesign::ExistingFolderHandling(handling), false, true));
    QCOMPARE(asked, !answer.isEmpty());
    QCOMPARE(alpha->workingFolderPath(), target);
    QCOMPARE(fileNames(alpha), files);

    // What the design holds now is saved in the target folder.
    const QString saved = alpha->designFilePath();
    QVERIFY2(saved.startsWith(target), qPrintable(saved));
    IDesign* read = m_parser->parseDesignFromFile(saved, QString(), TervalonCore::AllDesignItems,
                                                  IDesignParser::SilentParsing | IDesignParser::SkipLockCheck, nullptr);
    QVERIFY(read);
    m_designs << read->objectBase();
    QCOMPARE(fileNames(read), fileNames(alpha));
}

TRV_TEST_MAIN(tst_WorkingFolderMerge)
#include "tst_workingfoldermerge.moc"
