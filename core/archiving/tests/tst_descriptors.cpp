#include <archiving/archiveddesigndescriptor.h>
#include <archiving/tutorialdescriptor.h>

#include <logging/logger.h>
#include <testsupport/testsupport.h>

#include <QCoreApplication>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::ArchivedDesignDescriptor;
using TervalonCore::TutorialDescriptor;

namespace {

// Collects the errors logged while it lives, with their priority flag.
class ErrorCapture
{
public:
    ErrorCapture()
    {
        m_connection = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
            [this](const QString&, Logging::Logger::MessageType type, const QString& message, bool priority) {
                if (type == Logging::Logger::Error)
                    m_errors.append((priority ? QStringLiteral("!") : QString()) + message);
            });
    }
    ~ErrorCapture() { QObject::disconnect(m_connection); }
    QStringList errors() const { return m_errors; }

private:
    QMetaObject::Connection m_connection;
    QStringList m_errors;
};

ArchivedDesignDescriptor filledArchive()
{
    ArchivedDesignDescriptor descriptor;
    descriptor.setArchiveName(QStringLiteral("Filter Bank"));
    descriptor.setVersion(QStringLiteral("2.010"));
    descriptor.setCategory(Core::CorvexaCategory(QStringLiteral("Examples::DSP")));
    descriptor.setTags({QStringLiteral("dsp"), QStringLiteral("fir")});
    descriptor.setType(ArchivedDesignDescriptor::ArchiveTemplate);
    descriptor.setPath(QStringLiteral("filter_bank.7z"));
    descriptor.setSummary(QStringLiteral("Polyphase <filter> & taps"));
    descriptor.setDescription(QStringLiteral("Line one\nLine two"));
    return descriptor;
}

} // namespace

// Archived-design and tutorial descriptors: what is saved loads back equal,
// files written by hand or by older versions load leniently, and failures
// leave both the descriptor and an existing file as they were.
class tst_Descriptors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void archiveRoundTrip_data();
    void archiveRoundTrip();
    void tagsLoseEmptyEntriesAndSplitOnSeparator();
    void writtenFileLayout();
    void loadsExampleAndTemplateFixtures();
    void loadLeavesMissingFieldsAlone();
    void summaries();
    void tutorialRoundTripAndTypes();
    void loadFailures_data();
    void loadFailures();
    void saveFailuresKeepExistingFile();
};

void tst_Descriptors::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
}

void tst_Descriptors::archiveRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");

    QTest::newRow("template, multi-line") << int(ArchivedDesignDescriptor::ArchiveTemplate)
                                          << "Line one\nLine two" << "Filter Bank";
    QTest::newRow("example, non-ASCII") << int(ArchivedDesignDescriptor::ArchiveExample)
                                        << QString::fromUtf8("Größe \u6ee4\u6ce2\u5668 µs") << QString::fromUtf8("Ölpumpe");
    QTest::newRow("normal, empty description") << int(ArchivedDesignDescriptor::ArchiveNormal) << "" << "";
    QTest::newRow("description ending a CDATA section")
        << int(ArchivedDesignDescriptor::ArchiveExample) << "a ]]> b ]]>" << "Odd";
}

void tst_Descriptors::archiveRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, description);
    QFETCH(QString, name);
    TestSupport::TemporaryFolder folder;

    ArchivedDesignDescriptor saved = filledArchive();
    saved.setType(ArchivedDesignDescriptor::ArchiveType(type));
    saved.setDescription(description);
    saved.setArchiveName(name);
    const QString path = folder.filePath(QStringLiteral("filter_bank.tva.xml"));
    QString error;
    QVERIFY2(saved.saveToFile(path, &error), qPrintable(error));

    ArchivedDesignDescriptor loaded;
    QVERIFY(loaded.loadFromFile(path, &error));
    QCOMPARE(loaded.description(), description);
    QCOMPARE(loaded.category().levels(), QStringList({"Examples", "DSP"}));
    QVERIFY(loaded == saved);
    QVERIFY(error.isEmpty());
}

void tst_Descriptors::tagsLoseEmptyEntriesAndSplitOnSeparator()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("t.tva.xml"));
    ArchivedDesignDescriptor saved = filledArchive();
    saved.setTags({QStringLiteral("a"), QString(), QStringLiteral("b;c"), QStringLiteral(" d ")});
    QVERIFY(saved.saveToFile(path));

    ArchivedDesignDescriptor loaded;
    QVERIFY(loaded.loadFromFile(path));
    QCOMPARE(loaded.tags(), QStringList({"a", "b", "c", " d "}));
    QVERIFY(loaded != saved);
}

void tst_Descriptors::writtenFileLayout()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("x.tva.xml"));
    ArchivedDesignDescriptor descriptor = filledArchive();
    descriptor.setType(ArchivedDesignDescriptor::ArchiveType(7));
    QVERIFY(descriptor.saveToFile(path));

    const QStringList lines = QString::fromUtf8(TestSupport::readFile(path)).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("<!--Created by Tervalon Workspace v2.2.0 on "))
                 && lines.value(1).endsWith(QStringLiteral("-->")),
             qPrintable(lines.value(1)));
    QCOMPARE(lines.value(2), QStringLiteral("<!DOCTYPE tervalon:archivedDesignDescription>"));
    const QString root = lines.value(3);
    QVERIFY(root.startsWith(QStringLiteral("<tervalon:archivedDesignDescription ")));
    for (const char* attribute : {"xmlns:spirit=", "xmlns:xsi=", "xmlns:schemaLocation=", "xmlns:tervalon="})
        QVERIFY2(root.contains(QLatin1String(attribute)), attribute);

    // Every field element, in order, indented by two blanks; a type outside
    // the table is written empty and reads back as a normal archive.
    const QStringList expected{"  <spirit:name>Filter Bank</spirit:name>",
                               "  <tervalon:tags>dsp;fir</tervalon:tags>",
                               "  <tervalon:archiveDesignType></tervalon:archiveDesignType>",
                               "  <tervalon:archivePath>filter_bank.7z</tervalon:archivePath>",
                               "  <tervalon:summary>Polyphase &lt;filter> &amp; taps</tervalon:summary>",
                               "  <spirit:version>2.010</spirit:version>",
                               "  <tervalon:category>Examples::DSP</tervalon:category>",
                               "  <tervalon:description><![CDATA[Line one"};
    QCOMPARE(lines.mid(4, expected.size()), expected);

    ArchivedDesignDescriptor loaded;
    loaded.setType(ArchivedDesignDescriptor::ArchiveExample);
    QVERIFY(loaded.loadFromFile(path));
    QCOMPARE(loaded.type(), ArchivedDesignDescriptor::ArchiveNormal);

    // An empty description still gets its one CDATA section.
    descriptor.setDescription(QString());
    QVERIFY(descriptor.saveToFile(path));
    QVERIFY(QString::fromUtf8(TestSupport::readFile(path)).contains(QStringLiteral("<tervalon:description><![CDATA[]]></tervalon:description>")));
}

void tst_Descriptors::loadsExampleAndTemplateFixtures()
{
    ArchivedDesignDescriptor example;
    QVERIFY(example.loadFromFile(TestSupport::fixturesPath(QStringLiteral("example.tva.xml"))));
    QCOMPARE(example.archiveName(), QString::fromUtf8("Blinky Ünïcode"));
    QCOMPARE(example.type(), ArchivedDesignDescriptor::ArchiveExample);
    QCOMPARE(example.version(), QStringLiteral("1.004"));
    QCOMPARE(example.tags(), QStringList({"led", "starter"}));
    QCOMPARE(example.path(), QStringLiteral("blinky.7z"));
    QCOMPARE(example.summary(), QStringLiteral("Toggles an LED & counts"));
    QCOMPARE(example.category().levels(), QStringList({"Examples", "Boards", "Starter"}));
    QCOMPARE(example.description(), QStringLiteral("A blinking LED on the\nevaluation board, with <b>rich</b> text."));

    // Another root name, plain text beside the CDATA (ignored), two separate
    // sections (the last wins) and a version nested too deep (not found).
    ArchivedDesignDescriptor templ;
    templ.setVersion(QStringLiteral("kept"));
    QVERIFY(templ.loadFromFile(TestSupport::fixturesPath(QStringLiteral("template.tva.xml"))));
    QCOMPARE(templ.type(), ArchivedDesignDescriptor::ArchiveTemplate);
    QCOMPARE(templ.archiveName(), QStringLiteral("Pipeline Template"));
    QCOMPARE(templ.path(), QStringLiteral("../templates/pipeline.zip"));
    QCOMPARE(templ.description(), QStringLiteral("second"));
    QCOMPARE(templ.version(), QStringLiteral("kept"));

    ArchivedDesignDescriptor lower;
    lower.setType(ArchivedDesignDescriptor::ArchiveTemplate);
    lower.setDescription(QStringLiteral("unchanged"));
    QVERIFY(lower.loadFromFile(TestSupport::fixturesPath(QStringLiteral("lowercase_type.tva.xml"))));
    QCOMPARE(lower.type(), ArchivedDesignDescriptor::ArchiveNormal);
    QCOMPARE(lower.description(), QStringLiteral("unchanged"));
}

void tst_Descriptors::loadLeavesMissingFieldsAlone()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("empty.tva.xml"), "<anything/>");
    ArchivedDesignDescriptor descriptor = filledArchive();
    const ArchivedDesignDescriptor before = descriptor;
    QVERIFY(descriptor.loadFromFile(path));
    QVERIFY(descriptor == before);
}

void tst_Descriptors::summaries()
{
    ArchivedDesignDescriptor archive = filledArchive();
    QCOMPARE(archive.printSummary(QStringLiteral("|")),
             QStringLiteral("<b>Name:</b> Filter Bank| |Polyphase <filter> & taps| |Line one\nLine two| "
                            "|<b>Version:</b> 2.010|<b>Tags:</b> dsp, fir|<b>Location:</b> filter_bank.7z"));
    archive.setDescription(QString());
    QCOMPARE(archive.printSummary(QStringLiteral("|")).split(QLatin1Char('|')).size(), 7);

    TutorialDescriptor tutorial;
    tutorial.setTutorialName(QStringLiteral("Intro"));
    tutorial.setTags({QStringLiteral("a"), QStringLiteral("b")});
    tutorial.setType(TutorialDescriptor::TutorialSlideshow);
    tutorial.setPath(QStringLiteral("intro.html"));
    QCOMPARE(tutorial.printSummary(QStringLiteral("<br>")),
             QStringLiteral("<b>Name:</b> Intro<br> <br><br> <br><b>Tags:</b> a, b<br><b>Type:</b> Slideshow"
                            "<br><b>Location:</b> intro.html"));
}

void tst_Descriptors::tutorialRoundTripAndTypes()
{
    TutorialDescriptor fixture;
    QVERIFY(fixture.loadFromFile(TestSupport::fixturesPath(QStringLiteral("slideshow.tvt.xml"))));
    QCOMPARE(fixture.tutorialName(), QStringLiteral("Getting Started"));
    QCOMPARE(fixture.type(), TutorialDescriptor::TutorialSlideshow);
    QCOMPARE(fixture.path(), QStringLiteral("getting_started/index.html"));
    QCOMPARE(fixture.description(), QStringLiteral("Opening a design."));

    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("copy.tvt.xml"));
    QVERIFY(fixture.saveToFile(path));
    const QString text = QString::fromUtf8(TestSupport::readFile(path));
    QVERIFY(text.contains(QStringLiteral("<!DOCTYPE tervalon:tutorialDescriptor>")));
    QVERIFY(text.contains(QStringLiteral("<tervalon:tutorialType>Slideshow</tervalon:tutorialType>")));
    QVERIFY(!text.contains(QStringLiteral("spirit:version")));
    TutorialDescriptor loaded;
    QVERIFY(loaded.loadFromFile(path));
    QVERIFY(loaded == fixture);

    QCOMPARE(TutorialDescriptor::typeFromText(QStringLiteral("video")), TutorialDescriptor::TutorialVideo);
    QCOMPARE(TutorialDescriptor::typeFromText(QStringLiteral("slideshow")), TutorialDescriptor::TutorialVideo);
    QCOMPARE(TutorialDescriptor::typeToText(TutorialDescriptor::TutorialType(5)), QString());
}

void tst_Descriptors::loadFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "/nonexistent/none.tva.xml"
                                  << "Archived design descriptor could not be loaded from file. File "
                                     "\"/nonexistent/none.tva.xml\" could not be opened in ReadOnly mode.";
    QTest::newRow("truncated") << TestSupport::fixturesPath(QStringLiteral("truncated.tva.xml"))
                               << "!The archived design descriptor input file could not be parsed by QDomDocument. "
                                  "Error on line ";
}

void tst_Descriptors::loadFailures()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    ArchivedDesignDescriptor descriptor = filledArchive();
    const ArchivedDesignDescriptor before = descriptor;

    for (bool withError : {true, false}) {
        ErrorCapture capture;
        QString error;
        QVERIFY(!descriptor.loadFromFile(path, withError ? &error : nullptr));
        QVERIFY(descriptor == before);
        QCOMPARE(capture.errors().size(), 1);
        QString logged = capture.errors().first();
        QVERIFY2(logged.startsWith(message), qPrintable(logged));
        if (logged.startsWith(QLatin1Char('!')))
            logged.remove(0, 1);
        QCOMPARE(error, withError ? logged : QString());
    }
}

void tst_Descriptors::saveFailuresKeepExistingFile()
{
    TestSupport::TemporaryFolder folder;
    ArchivedDesignDescriptor descriptor = filledArchive();

    // A folder that does not exist is not created.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/a.tva.xml"));
    QString error;
    QVERIFY(!descriptor.saveToFile(missing, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Archived design descriptor could not be saved to file. File \"")),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("no"))));

    // A target that cannot be replaced stays as it was, and no partial file is left.
    const QString blocked = folder.filePath(QStringLiteral("blocked.tva.xml"));
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/keep")));
    TutorialDescriptor tutorial;
    QVERIFY(!tutorial.saveToFile(blocked, &error));
    QVERIFY(error.startsWith(QStringLiteral("Tutorial descriptor could not be saved to file.")));
    QVERIFY(QFileInfo(blocked + QStringLiteral("/keep")).isDir());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TRV_TEST_GUILESS_MAIN(tst_Descriptors)
#include "tst_descriptors.moc"
