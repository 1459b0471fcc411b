/*
 * Tests DesignFileReader against a full document parse: the same text goes through both, and the
 * resulting trees, or the designs imported from them, are turned into plain text and compared. The
 * helpers before the test class build the sample texts and do that flattening. initTestCase() has
 * to run first, because it registers the structure whose id the sample text names and creates
 * files and a folder its entries point to; readDesign() then imports by either route. The
 * registered structure is shared by the tests, so a test that changes it must put it back. The
 * last test also follows QObject creation and deletion, to show that a finished or abandoned
 * reading leaves no design file or folder alive once the design is gone.
 */
#include <designs/design.h>
#include <designs/designfilereader.h>
#include <designs/designreadingstop.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <testsupport/testmain.h>

// QtCore's object hooks, those that debugging tools follow objects with.
extern quintptr Q_CORE_EXPORT qtHookData[];

using namespace TervalonCore;

namespace {

// The QObjects made while it lives and not yet deleted: what a reading made
// and handed to nobody stays here.
class LiveObjects
{
public:
    // Only one instance may live at a time, since the hooks find it through s_current. A second
    // one would replace the pointer and its destructor would clear it while the first one's hooks
    // were back in force.
    LiveObjects()
    {
        // Set before the hooks go in: added() and removed() dereference s_current without a check,
        // and another thread may create a QObject as soon as the slots are filled. The destructor
        // undoes this in reverse for the same reason.
        s_current = this;
        m_previousAdd = qtHookData[kAddHook];
        m_previousRemove = qtHookData[kRemoveHook];
        // The earlier hooks are kept only to be restored. They are not called in the meantime, so
        // a tool that uses them sees no objects while this instance lives.
        qtHookData[kAddHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        qtHookData[kAddHook] = m_previousAdd;
        qtHookData[kRemoveHook] = m_previousRemove;
        s_current = nullptr;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    // The paths of the design files and folders still alive, sorted.
    QStringList items() const
    {
        // The casts look into each object, so the lock also holds back removed(): an object
        // deleted on another thread has to wait there before its memory goes.
        const std::lock_guard<std::mutex> lock(m_mutex);
        QStringList paths;
        // The type is asked for here and not in added(), because QObject's constructor runs the
        // hook before the derived class is constructed and a cast would not yet find a DesignFile.
        // Objects of other types are skipped, so unrelated QObjects made during a reading do not
        // matter.
        for (QObject* object : m_objects) {
            if (auto* file = qobject_cast<DesignFile*>(object))
                paths.append(QStringLiteral("file ") + file->actualFilePath());
            else if (auto* folder = qobject_cast<DesignFolder*>(object))
                paths.append(QStringLiteral("folder ") + folder->actualFilePath());
        }
        // The set is ordered by pointer hash, which changes from run to run; sorting makes a
        // failed comparison readable and repeatable.
        paths.sort();
        return paths;
    }

private:
    // Positions of the add and remove callbacks in Qt's hook table. They are fixed by Qt's private
    // hook header, which is not included here, so the numbers have to match it.
    static constexpr int kAddHook = 3;
    static constexpr int kRemoveHook = 4;

    // Runs on whichever thread creates the object, hence the mutex. Nothing in here makes a
    // QObject, so the hook cannot re-enter itself and lock twice.
    static void added(QObject* object)
    {
        const std::lock_guard<std::mutex> lock(s_current->m_mutex);
        s_current->m_objects.insert(object);
    }
    // Called for every QObject that dies, also for those older than this instance; erasing a
    // pointer that was never inserted does nothing.
    static void removed(QObject* object)
    {
        const std::lock_guard<std::mutex> lock(s_current->m_mutex);
        s_current->m_objects.erase(object);
    }

    // Static because the hook table takes plain function pointers, which cannot carry an instance
    // with them.
    static inline LiveObjects* s_current = nullptr;
    // Mutable so that items() can lock it while const.
    mutable std::mutex m_mutex;
    std::unordered_set<QObject*> m_objects;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};

// A tree as text, attributes sorted, so that two documents compare by content.
QString dump(const QDomNode& node, int depth = 0)
{
    // Each node gives one line of indent, node type number, name and value, followed by its
    // children one level deeper. For <r a="1">x</r> this is "1 r= a=1" and then "  3 #text=x". As
    // the type number is part of the line, a CDATA section and a plain text node with the same
    // characters do not compare equal.
    QString out;
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        out += QString(depth * 2, QLatin1Char(' ')) + QString::number(n.nodeType()) + QLatin1Char(' ') + n.nodeName()
            + QLatin1Char('=') + n.nodeValue();
        if (n.isElement()) {
            // The order in a QDomNamedNodeMap is not defined, so two equal elements could list
            // their attributes differently without the sort below.
            QStringList attributes;
            const QDomNamedNodeMap map = n.attributes();
            for (int i = 0; i < map.count(); ++i)
                attributes.append(map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue());
            attributes.sort();
            out += QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        }
        out += QLatin1Char('\n') + dump(n, depth + 1);
    }
    return out;
}

QString entry(const QString& name, const QString& inner = QString())
{
    // Both values go in as markup, not as text: the caller must have escaped them. Giving them to
    // one arg() call replaces the two markers in a single pass, so a percent sign within a value
    // is not taken for a marker.
    return QStringLiteral("<spirit:file><spirit:name>%1</spirit:name>%2</spirit:file>").arg(name, inner);
}

QString parameter(const QString& name, const QString& value, const QString& shared = QString())
{
    // The shared argument is raw attribute text for the sharedProperty element. When it is left
    // out the whole vendorExtensions block is left out too, so the parameter then consists of a
    // name and a value alone.
    return QStringLiteral("<spirit:parameter><spirit:name>%1</spirit:name><spirit:value>%2</spirit:value>%3"
                          "</spirit:parameter>")
        .arg(name, value,
             shared.isEmpty() ? QString()
                              : QStringLiteral("<spirit:vendorExtensions><tervalon:extensions><tervalon:sharedProperty "
                                               "%1/></tervalon:extensions></spirit:vendorExtensions>")
                                    .arg(shared));
}

QString extensions(const QString& parameters)
{
    return QStringLiteral("<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>%1</spirit:parameters>"
                          "</tervalon:extensions></spirit:vendorExtensions>")
        .arg(parameters);
}

// A design file of the shape the workbench writes, with entries that the
// reader takes itself and entries it must leave to the element importers.
QString designText(bool settings_first)
{
    // The entry meant for the reader itself, with six parameters that each test one thing: a fixed
    // property, a read-only one whose flag is written in upper case, a value that does not fit its
    // type, a parameter without a value, a category and an export setting. Their order matters, as
    // entriesKeptAsideOrAsElements() picks them by index.
    const QString common =
        entry(QStringLiteral("rtl/top.vhd"),
              QStringLiteral("<spirit:fileType>vhdlSource</spirit:fileType><spirit:description>Top &amp; "
                             "more</spirit:description>")
                  + extensions(parameter(QStringLiteral("Active"), QStringLiteral("false"),
                                         QStringLiteral("type=\"bool\" removable=\"false\" readonly=\"false\""))
                               + parameter(QStringLiteral("Owner"), QStringLiteral("ann"),
                                           QStringLiteral("type=\"QString\" removable=\"true\" readonly=\"TRUE\""))
                               + parameter(QStringLiteral("Weight"), QStringLiteral("heavy"),
                                           QStringLiteral("type=\"int\""))
                               + QStringLiteral("<spirit:parameter><spirit:name>NoValue</spirit:name>"
                                                "</spirit:parameter>")
                               + parameter(QStringLiteral("Custom Category"), QStringLiteral("Sources::Extra"))
                               + parameter(QStringLiteral("ExportOs"), QStringLiteral("Unix"))));
    // The fileId attribute and the isIncludeFile element are what the reader does not take itself,
    // so this entry has to survive as an element with both intact.
    const QString foreign =
        QStringLiteral("<spirit:file spirit:fileId=\"f1\"><spirit:name>rtl/foreign.v</spirit:name>"
                       "<spirit:isIncludeFile>true</spirit:isIncludeFile>")
        + extensions(parameter(QStringLiteral("Owner"), QStringLiteral("bob"), QStringLiteral("type=\"QString\"")))
        + QStringLiteral("</spirit:file>");
    // A comment inside an entry is enough to have it kept as an element, although its other
    // content is of the known kind.
    const QString commented = entry(QStringLiteral("rtl/commented.v"),
                                    QStringLiteral("<!-- kept by another tool -->")
                                        + extensions(parameter(QStringLiteral("Owner"), QStringLiteral("cy"))));
    // Three entries that are not ordinary files: a folder that exists on disk, one that is a
    // folder only by its userFileType, and one without a name, which yields neither a file nor a
    // folder.
    const QString folders = entry(QStringLiteral("sim"), extensions(parameter(QStringLiteral("Category"),
                                                                              QStringLiteral("Simulation"))))
        + entry(QStringLiteral("gone"), QStringLiteral("<spirit:fileType>Unknown</spirit:fileType>"
                                                       "<spirit:userFileType>Directory</spirit:userFileType>"))
        + QStringLiteral("<spirit:file><spirit:fileType>vhdlSource</spirit:fileType></spirit:file>");
    // The vendor set comes first, so the entries in file order are foreign, top, commented, sim,
    // gone and the nameless one. Tests that use indexes rely on this.
    const QString file_sets =
        QStringLiteral("<spirit:fileSets><spirit:fileSet><spirit:name>vendor_set</spirit:name>%1</spirit:fileSet>"
                       "<spirit:fileSet><spirit:name>tervalon_file_set</spirit:name>%2\n  %3</spirit:fileSet>"
                       "</spirit:fileSets>")
            .arg(foreign, common + commented, folders);
    // The DatabaseId has to equal the id under which initTestCase() registers its structure.
    const QString vendor = QStringLiteral("<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>")
        + parameter(QStringLiteral("DatabaseId"), QStringLiteral("fr.main"))
        + QStringLiteral("</spirit:parameters><tervalon:designStructure/></tervalon:extensions>"
                         "</spirit:vendorExtensions>");
    // The order of the two blocks decides whether the entries are met before or after the
    // structure's id, which the importing code has to cope with either way.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Created by hand-->\n"
                          "<!DOCTYPE component>\n<spirit:component>\n  <spirit:vendor>acme</spirit:vendor>\n"
                          "  <spirit:name>board</spirit:name>\n  %1\n  %2\n</spirit:component>\n")
        .arg(settings_first ? vendor : file_sets, settings_first ? file_sets : vendor);
}

QStringList propertiesOf(const QObject* item)
{
    // One string for each valid shared property, for example "Owner=ann (QString) read-only". The
    // type name is included so that a value stored with another type shows up as a difference even
    // if its text is the same.
    QStringList result;
    for (const QByteArray& name : item->dynamicPropertyNames()) {
        const Core::SharedProperty p = Core::ObjectManager::getSharedProperty(item, QString::fromUtf8(name));
        if (p.isValid())
            result.append(QStringLiteral("%1=%2 (%3)%4%5")
                              .arg(p.propertyName(), p.value().toString(), QString::fromLatin1(p.value().typeName()),
                                   p.isRemovable() ? QString() : QStringLiteral(" fixed"),
                                   p.isReadOnly() ? QStringLiteral(" read-only") : QString()));
    }
    result.sort();
    return result;
}

// What a read design holds of its files and folders.
QStringList itemsOf(Design* design)
{
    QStringList result;
    // Category and activity are asked from the file itself, besides the properties, so the
    // comparison covers what the import made of them. A bool passed to arg() prints as a number,
    // giving "active=0" for an inactive file.
    for (DesignFile* file : design->designFiles(QString(), false, true))
        result.append(QStringLiteral("file %1 active=%2 category=%3 %4")
                          .arg(file->actualFilePath())
                          .arg(file->isActive())
                          .arg(file->getCategoryString(QStringLiteral("::"), -1), propertiesOf(file).join(QLatin1Char(';'))));
    for (DesignFolder* folder : design->designFolders())
        result.append(QStringLiteral("folder %1 %2").arg(folder->actualFilePath(), propertiesOf(folder).join(QLatin1Char(';'))));
    result.sort();
    // Added after the sort, so this content stays at the end and in the order in which the design
    // holds it; a difference in order between two designs would show.
    result.append(design->property(Interfaces::DesignUnreadContentProperty).toStringList());
    return result;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() once
// before them all. A slot ending in _data is not a test: it fills the table whose rows the slot
// without that ending then runs through one by one.
class tst_DesignFileReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documentAsDomBuildsIt_data();
    void documentAsDomBuildsIt();
    void entriesKeptAsideOrAsElements();
    void leftToTheDocumentParse_data();
    void leftToTheDocumentParse();
    void malformedTextIsNeverRead_data();
    void malformedTextIsNeverRead();
    void partsAsTheWholeDocumentHoldsThem_data();
    void partsAsTheWholeDocumentHoldsThem();
    void entryTextsAsWritten();
    void streamedReadEqualsElementRead_data();
    void streamedReadEqualsElementRead();
    void nothingMadeIsLeftBehind_data();
    void nothingMadeIsLeftBehind();

private:
    // Returns null when the text cannot be read, so callers check the result before using it. The
    // prepare function gets the design before anything is imported into it, in time to connect to
    // signals that the import sends.
    std::unique_ptr<Design> readDesign(const QString& text, bool streamed,
                                       const std::function<void(Design*)>& prepare = {});

    // Set by initTestCase() and kept so that a test can change the ignore list of the registered
    // structure.
    DesignStructure* m_structure = nullptr;

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
};

void tst_DesignFileReader::initTestCase()
{
    // Comes before the first DesignManager::instance() call here, so that whatever the manager
    // derives from the session path lies in the temporary folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    // A local object: its destructor writes the value out to the ini file when this function ends,
    // before the first test starts.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    auto* structure = m_structure = new DesignStructure(QStringLiteral("fr.main"));
    structure->setIdentifier(QStringLiteral("fr.main"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"));
    QVERIFY(DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("fr.main")));
    // The paths repeat those in designText(). The folder "gone" is deliberately not created, so
    // one folder entry has nothing behind it on disk.
    m_files.writeFile(QStringLiteral("rtl/top.vhd"), "x");
    m_files.writeFile(QStringLiteral("rtl/foreign.v"), "x");
    m_files.writeFile(QStringLiteral("rtl/commented.v"), "x");
    QVERIFY(QDir().mkpath(m_files.filePath(QStringLiteral("sim"))));
}

void tst_DesignFileReader::documentAsDomBuildsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("design file, settings last") << designText(false);
    QTest::newRow("design file, settings first") << designText(true);
    // Puts forms side by side that are easy to confuse: an element holding only spaces, a CDATA
    // section holding only spaces, and text split by CDATA, an instruction and a comment. The rows
    // state no expected tree, since QDomDocument supplies it when the test runs.
    QTest::newRow("text forms") << QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?><?app one?><r xmlns:a=\"u\" a:b=\"1\" c='&quot;'>\n"
        "  <x>  </x><y> t &amp; <![CDATA[ c ]]> u&#65;</y><w><![CDATA[  ]]></w><?pi d?><!--c--> tail <z/>\n</r>\n"
        "<!-- after -->");
    QTest::newRow("no declaration") << QStringLiteral("<r><spirit:fileSets/></r>");
    QTest::newRow("attribute quotes and spacing")
        << QStringLiteral("<?xml version='1.0' encoding='utf-8' standalone='no' ?><r a = 'x\"y' b=\"it's\" "
                          "c='&lt;&amp;&gt;]]>'/>");
    // By the XML rules a line end or tab written in an attribute becomes a space, while one given
    // as a reference stays: the value reads "1 2 3", newline, "4", carriage return, " 5". In
    // element text CRLF and a lone CR both become one LF.
    QTest::newRow("line ends and white space in values")
        << QStringLiteral("<r a=\"1\r\n2\t3&#10;4&#13;\r5\">l1\r\nl2\rl3<x>\r\n</x></r >");
    // Covers references with leading zeros, one beyond the 16-bit range that needs a surrogate
    // pair, and spaces or tabs given as references. "]]" without a following ">" is ordinary text.
    QTest::newRow("references") << QStringLiteral(
        "<r>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;&#0000067;<x>a&#32;</x><y> &#9;b </y><z>]]</z></r>");
    // The first CDATA section ends at the first "]]>", so of the four closing brackets two belong
    // to its content.
    QTest::newRow("CDATA, comments and instructions with line ends")
        << QStringLiteral("<r><![CDATA[a\r\n<b>&amp;]]]]><!-- c\r\n - -->x<![CDATA[]]><?p  d\r\n<&?><?q?>"
                          "<?xml-stylesheet href='s'?></r>");
    QTest::newRow("document type and what stands around the root")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?p x?>\n<!DOCTYPE  r >\n<!--c-->"
                          "<r/>\n<?p?>\n<!-- end -->  \n");
    // Several of these are control or noncharacter code points that XML still allows, unlike
    // U+FFFE and U+FFFF, which malformedTextIsNeverRead_data() expects to be refused.
    QTest::newRow("characters beyond ASCII") << QStringLiteral(
        "<r a=\"\u00e4\u20ac\U0001F600\"><!--\u00e9--><x>\u0085\u0080\ufeff\ufdd0\U0001FFFE\U0010FFFD\u007f</x></r>");
    // The reader decodes the bytes a block at a time: characters of two to
    // four bytes (and surrogate pairs) fall across block ends somewhere in a
    // text of many blocks whose pieces differ in length.
    QString many = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>");
    // The number appears twice in each piece, so a piece grows from 28 bytes with one digit to 34
    // with four. That moves the multi-byte characters along relative to any fixed block size; the
    // whole comes to about 200 KB.
    for (int i = 0; i < 6000; ++i)
        many += QStringLiteral("<e n=\"\u00e4%1\">\u20ac %1 \U0001F600 \u00fc</e>").arg(i);
    many += QStringLiteral("</r>");
    QTest::newRow("multi-byte characters across read blocks") << many;
}

// Everything the element importers see is what QDomDocument builds.
void tst_DesignFileReader::documentAsDomBuildsIt()
{
    QFETCH(QString, text);
    QDomDocument expected;
    // Checked first, so that a row which QDomDocument itself refuses fails here and not as a
    // difference between two trees.
    QVERIFY(expected.setContent(text.toUtf8()));
    QDomDocument built;
    QVERIFY(DesignFileReader::readDocument(text.toUtf8(), &built));
    QCOMPARE(dump(built), dump(expected));
    QCOMPARE(built.doctype().name(), expected.doctype().name());
}

void tst_DesignFileReader::entriesKeptAsideOrAsElements()
{
    const QString text = designText(false);
    DesignFileReader reader;
    QVERIFY(reader.read(text.toUtf8()));

    // Entries in file order; the document keeps the file sets' other content
    // and the entries the reader did not know, exactly as they were.
    const QList<DesignFileEntry>& entries = reader.entries();
    // 0 is foreign.v, 1 top.vhd, 2 commented.v, 3 sim, 4 gone and 5 the nameless entry. A null
    // element marks an entry the reader took itself.
    QCOMPARE(entries.size(), 6);
    QVERIFY(!entries.at(0).element.isNull());
    QCOMPARE(entries.at(0).element.attribute(QStringLiteral("spirit:fileId")), QStringLiteral("f1"));
    QCOMPARE(entries.at(0).element.firstChildElement(QStringLiteral("spirit:isIncludeFile")).text(),
             QStringLiteral("true"));
    QVERIFY(!entries.at(2).element.isNull());
    // The name is the entry's first child and the comment follows it, so this shows that the
    // comment kept its place.
    QVERIFY(entries.at(2).element.firstChild().nextSibling().isComment());
    QVERIFY(!entries.at(5).element.isNull()); // an entry without a name goes the usual way

    const DesignFileEntry& top = entries.at(1);
    QVERIFY(top.element.isNull());
    QCOMPARE(top.path, QStringLiteral("rtl/top.vhd"));
    QCOMPARE(top.fileType, QStringLiteral("vhdlSource"));
    QVERIFY(top.hasDescription && top.hasExtensions);
    QCOMPARE(top.description, QStringLiteral("Top & more"));
    QCOMPARE(top.exportOs(), QStringLiteral("Unix"));
    QCOMPARE(top.parameters.size(), 6);
    // Index 0 is Active, written removable="false" readonly="false"; index 1 is Owner with
    // readonly="TRUE", so the flag is matched without regard to case.
    QVERIFY(top.parameters.at(0).notRemovable && !top.parameters.at(0).readOnly);
    QVERIFY(!top.parameters.at(1).notRemovable && top.parameters.at(1).readOnly);
    // A parameter without a value element has to stay distinguishable from one whose value is
    // empty.
    QVERIFY(top.parameters.at(3).hasName && !top.parameters.at(3).hasValue);
    QCOMPARE(entries.at(4).userFileType, QStringLiteral("Directory"));

    // The expected document is the full parse with the three entries removed that the reader took
    // itself. All else must match, including the sets' own names and the entries left as elements.
    QDomDocument whole;
    QVERIFY(whole.setContent(text.toUtf8()));
    const QDomElement sets = whole.documentElement().firstChildElement(QStringLiteral("spirit:fileSets"));
    for (QDomElement set = sets.firstChildElement(); !set.isNull(); set = set.nextSiblingElement()) {
        // The elements are collected before any is removed, because a node taken out of its parent
        // loses its siblings and the walk would end there.
        QList<QDomElement> taken;
        for (QDomElement file = set.firstChildElement(QStringLiteral("spirit:file")); !file.isNull();
             file = file.nextSiblingElement(QStringLiteral("spirit:file")))
            taken.append(file);
        for (const QDomElement& file : taken) {
            const QString name = file.firstChildElement(QStringLiteral("spirit:name")).text();
            if (name == QLatin1String("rtl/top.vhd") || name == QLatin1String("sim") || name == QLatin1String("gone"))
                set.removeChild(file);
        }
    }
    QCOMPARE(dump(reader.document()), dump(whole));
}

void tst_DesignFileReader::leftToTheDocumentParse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("malformed") << QByteArray("<r>\n <spirit:fileSets></r>");
    QTest::newRow("broken inside an entry")
        << QByteArray("<r><spirit:fileSets><spirit:fileSet><spirit:file><spirit:name>a</x></spirit:file>");
    // This row and the next two are well-formed XML that the document parse can handle; the reader
    // declines them all the same and leaves them to it. The other rows are broken text.
    QTest::newRow("declared entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>");
    // The single byte FC is a letter in ISO-8859-1 but no valid UTF-8.
    QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xfc</r>");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<r/>");
    QByteArray deep;
    for (int i = 0; i <= 300; ++i)
        deep += "<e>";
    QTest::newRow("too deep") << deep;
}

void tst_DesignFileReader::leftToTheDocumentParse()
{
    QFETCH(QByteArray, text);
    DesignFileReader reader;
    // A refusal must leave nothing half done, even when the text breaks off inside an entry: no
    // entry and no document remain that a caller could take for a result.
    QVERIFY(!reader.read(text));
    QVERIFY(reader.entries().isEmpty());
    QVERIFY(reader.document().documentElement().isNull());
}

// Text that Qt's stream reader refuses is never read: the document parse
// then says what is wrong with it.
void tst_DesignFileReader::malformedTextIsNeverRead_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray head("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The text after the shared declaration holds the one error of each row. Among the byte rows,
    // EF BF BE is U+FFFE, C0 80 is a two-byte form of U+0000, and ED A0 80 is the surrogate U+D800
    // written as if it were a character.
    const QList<QPair<const char*, QByteArray>> rows = {
        {"attribute twice", "<r a=\"1\" a=\"2\"/>"},
        {"attributes without space", "<r a=\"1\"b=\"2\"/>"},
        {"< in an attribute", "<r a=\"<\"/>"},
        {"unquoted attribute", "<r a=1/>"},
        {"]]> in text", "<r>a]]>b</r>"},
        {"undeclared entity", "<r>&nbsp;</r>"},
        {"reference without ;", "<r>&#65</r>"},
        {"bare &", "<r>a & b</r>"},
        {"reference to nothing", "<r>&#0;</r>"},
        {"reference to a surrogate", "<r>&#xD800;</r>"},
        {"reference beyond Unicode", "<r>&#x110000;</r>"},
        {"upper-case X in a reference", "<r>&#X41;</r>"},
        {"control character", "<r>\x01</r>"},
        {"control character in an attribute", "<r a=\"\x1f\"/>"},
        {"U+FFFE", "<r>\xef\xbf\xbe</r>"},
        {"U+FFFF in a comment", "<r><!--\xef\xbf\xbf--></r>"},
        {"overlong encoding", "<r>\xc0\x80</r>"},
        {"encoded surrogate", "<r>\xed\xa0\x80</r>"},
        {"cut sequence", "<r>\xc3</r>"},
        {"stray continuation byte", "<r>\x80</r>"},
        {"name with two colons", "<a:b:c/>"},
        {"name starting with a digit", "<1r/>"},
        {"empty prefix", "<:r/>"},
        {"space before />", "<r/ >"},
        {"-- in a comment", "<r><!-- a -- b --></r>"},
        {"comment ending in --->", "<r><!-- a ---></r>"},
        {"declaration inside", "<r><?xml version=\"1.0\"?></r>"},
        {"XmL instruction", "<r><?XmL x?></r>"},
        {"instruction without space before its data", "<r><?p\"d\"?></r>"},
        {"CDATA outside the root", "<![CDATA[x]]><r/>"},
        {"text after the root", "<r/>x"},
        {"two roots", "<r/><s/>"},
        {"no root", "<!-- only -->"},
        {"unclosed root", "<r><s></s>"},
        {"mismatched end", "<r><s></r></s>"},
        {"end of another name", "<r></rr>"},
        {"unclosed comment", "<r><!-- x </r>"},
        {"unclosed CDATA", "<r><![CDATA[ x </r>"},
        {"unclosed attribute", "<r a=\"x/>"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.first) << head + row.second;
    // These rows are written apart from the list because the declaration itself is at fault in
    // them, so the shared good one cannot be put in front.
    QTest::newRow("declaration not first") << " " + head + "<r/>";
    QTest::newRow("version 1.1") << QByteArray("<?xml version=\"1.1\" encoding=\"UTF-8\"?><r/>");
    QTest::newRow("declaration without version") << QByteArray("<?xml encoding=\"UTF-8\"?><r/>");
}

void tst_DesignFileReader::malformedTextIsNeverRead()
{
    QFETCH(QByteArray, text);
    QXmlStreamReader stream(text);
    // With namespace processing on, an undeclared prefix would count as an error too, and a row
    // could pass this check for a reason other than the one it is named after.
    stream.setNamespaceProcessing(false);
    while (!stream.atEnd())
        stream.readNext();
    QVERIFY2(stream.hasError(), "the row must hold text Qt's reader refuses");
    QDomDocument doc;
    QVERIFY(!DesignFileReader::readDocument(text, &doc));
    DesignFileReader reader;
    QVERIFY(!reader.read(text));
    QVERIFY(reader.entries().isEmpty());
    QVERIFY(!DesignFileReader::readParts(text, {QStringLiteral("s")}, &doc));
}

void tst_DesignFileReader::partsAsTheWholeDocumentHoldsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read"); // whether the parts are read, or left to the document parse
    QTest::addColumn<bool>("parsed"); // whether the whole parse takes the file
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE component>\n"
                            "<spirit:component xmlns:spirit=\"s\" xmlns:tervalon=\"t\">";
    const QByteArray identity = "<spirit:vendor>v</spirit:vendor><spirit:library>l</spirit:library>"
                                "<spirit:name>n</spirit:name><spirit:version>1.0</spirit:version>";
    const QByteArray lists = "<spirit:fileSets><spirit:fileSet><spirit:file><spirit:name>a.vhd</spirit:name>"
                             "<spirit:fileType>vhdlSource</spirit:fileType></spirit:file></spirit:fileSet>"
                             "</spirit:fileSets>";
    const QByteArray parameters = "<spirit:parameters><spirit:parameter><spirit:name>Maintainer</spirit:name>"
                                  "<spirit:value>Ada</spirit:value></spirit:parameter></spirit:parameters>"
                                  "<spirit:vendorExtensions><tervalon:extensions><spirit:parameters>"
                                  "<spirit:parameter><spirit:name>DesignType</spirit:name><spirit:value>F"
                                  "</spirit:value></spirit:parameter></spirit:parameters></tervalon:extensions>"
                                  "</spirit:vendorExtensions>";
    const QByteArray tail = "</spirit:component>\n";
    QTest::newRow("as a save writes it") << head + identity + lists + parameters + tail << true << true;
    QTest::newRow("parameters before the lists, description last")
        << head + parameters + lists + identity + "<spirit:description>d</spirit:description>" + tail << true << true;
    QTest::newRow("texts in pieces")
        << head
               + "<spirit:vendor> <!--c--> v<![CDATA[ & ]]>w&amp;&#x41;<?p x?><b>in</b>  </spirit:vendor>"
                 "<spirit:library>  </spirit:library><spirit:name><![CDATA[  ]]></spirit:name>"
                 "<spirit:version a=\"1\">1.0</spirit:version>"
               + lists + tail
        << true << true;
    QTest::newRow("each part twice, lists in between")
        << head + identity + lists + identity + parameters + lists + parameters + tail << true << true;
    // Neither the root's name nor its vendor element uses a kept name, so what is expected is the
    // root alone with its attribute: the root is not tied to one name, but the parts are matched
    // by their full prefixed names.
    QTest::newRow("another root") << QByteArray("<ipxact:component xmlns:ipxact=\"i\"><ipxact:vendor>v"
                                                "</ipxact:vendor>") + lists + "</ipxact:component>"
                                  << true << true;
    QTest::newRow("no declaration, no document type")
        << QByteArray("<spirit:component>") + identity + tail << true << true;
    // Whatever the parts, a file broken anywhere is broken.
    QTest::newRow("cut after the parameters") << head + identity + lists + parameters << false << false;
    QTest::newRow("broken inside the lists")
        << head + identity + "<spirit:fileSets><spirit:fileSet></spirit:fileSets>" + parameters + tail << false
        << false;
    QTest::newRow("bare & inside the lists")
        << head + identity + "<spirit:fileSets>a & b</spirit:fileSets>" + parameters + tail << false << false;
    QTest::newRow("control character in an attribute name inside the lists")
        << head + identity + "<spirit:fileSets><x a\x01b=\"1\"/></spirit:fileSets>" + parameters + tail << false
        << false;
    // The component and the fileSets element already make two levels. This text adds MaximumDepth
    // more and so goes two beyond the limit, whereas the next one counts from 2, adds MaximumDepth
    // - 2 and ends exactly on it.
    QByteArray deep = head + identity + "<spirit:fileSets>";
    for (int i = 0; i < Core::XmlText::MaximumDepth; ++i)
        deep += "<e>";
    for (int i = 0; i < Core::XmlText::MaximumDepth; ++i)
        deep += "</e>";
    QByteArray limit = head + identity + "<spirit:fileSets>";
    for (int i = 2; i < Core::XmlText::MaximumDepth; ++i)
        limit += "<e>";
    for (int i = 2; i < Core::XmlText::MaximumDepth; ++i)
        limit += "</e>";
    QTest::newRow("as deep as may be inside the lists")
        << limit + "</spirit:fileSets>" + parameters + tail << true << true;
    QTest::newRow("too deep inside the lists") << deep + "</spirit:fileSets>" + parameters + tail << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    // Here and in the next row the two flags differ: the parts are not read, yet the whole parse
    // accepts the text, so a caller must not take a refusal as proof of a broken file.
    QTest::newRow("declared entity in a name")
        << QByteArray("<!DOCTYPE c [<!ENTITY e \"v\">]><spirit:component><spirit:vendor>&e;</spirit:vendor>")
               + tail
        << false << true;
    QTest::newRow("other encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><spirit:component><spirit:name>\xfc"
                      "</spirit:name>")
               + tail
        << false << true;
}

// The parts of a file that tell its identity are what the whole document
// holds of them, read from files of either order; a file the whole parse
// refuses is never read, and the parse then says why.
void tst_DesignFileReader::partsAsTheWholeDocumentHoldsThem()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(bool, parsed);
    const QStringList kept{QStringLiteral("spirit:vendor"),         QStringLiteral("spirit:library"),
                           QStringLiteral("spirit:name"),           QStringLiteral("spirit:version"),
                           QStringLiteral("spirit:description"),    QStringLiteral("spirit:parameters"),
                           QStringLiteral("spirit:vendorExtensions")};
    QDomDocument whole;
    // Checks the row's own claim about the full parse and builds the tree that serves as the
    // expectation below.
    QCOMPARE(Core::XmlText::parse(&whole, text), parsed);
    QDomDocument parts;
    QCOMPARE(DesignFileReader::readParts(text, kept, &parts), read);
    if (!read) {
        QVERIFY(parts.documentElement().isNull());
        return;
    }
    QDomElement root = whole.documentElement();
    // Only direct children of the root are compared with the kept names; a spirit:name deeper down
    // stays or goes with its parent. The next sibling is fetched first because removing the child
    // cuts its link to it.
    for (QDomNode child = root.firstChild(); !child.isNull();) {
        const QDomNode next = child.nextSibling();
        if (child.isElement() && !kept.contains(child.toElement().tagName()))
            root.removeChild(child);
        child = next;
    }
    QCOMPARE(dump(parts), dump(whole));
    // A large file is given up as it is read once asked to, and only then.
    const QByteArray large = text.left(text.indexOf("<spirit:fileSets>")) + "<spirit:fileSets>"
        + QByteArray("<e/>").repeated(20000) + text.mid(text.indexOf("<spirit:fileSets>") + 17);
    if (text.contains("<spirit:fileSets>")) {
        int asked = 0;
        // The counter never drops below zero, so this callback counts the calls but always answers
        // no. The reading has to finish, and the count then shows that it did ask.
        QVERIFY(DesignFileReader::readParts(large, kept, &parts, [&asked] { return ++asked < 0; }));
        QVERIFY(asked > 0);
        QVERIFY(!DesignFileReader::readParts(large, kept, &parts, [] { return true; }));
        // The call before last filled this document, so a null root here shows that giving up also
        // clears what the caller passed in.
        QVERIFY(parts.documentElement().isNull());
    }
}

// An entry's texts arrive as written: references resolved, line ends as
// the document parse gives them, whatever the order of the entry's elements.
void tst_DesignFileReader::entryTextsAsWritten()
{
    // The description stands before the name, an order unlike that of the other samples, and the
    // entry must still be taken by the reader and not be kept as an element.
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><spirit:component><spirit:fileSets><spirit:fileSet>"
        "<spirit:file><spirit:description>one\r\ntwo &#x20AC;</spirit:description>"
        "<spirit:name>rtl/a&amp;b&#32;&lt;c&gt;.vhd</spirit:name><spirit:fileType>vhdlSource</spirit:fileType>"
        "</spirit:file></spirit:fileSet></spirit:fileSets></spirit:component>";
    DesignFileReader reader;
    QVERIFY(reader.read(text));
    QCOMPARE(reader.entries().size(), 1);
    const DesignFileEntry& entry = reader.entries().first();
    QVERIFY(entry.element.isNull());
    QCOMPARE(entry.path, QStringLiteral("rtl/a&b <c>.vhd"));
    QCOMPARE(entry.fileType, QStringLiteral("vhdlSource"));
    QVERIFY(entry.hasDescription);
    QCOMPARE(entry.description, QStringLiteral("one\ntwo \u20ac"));
}

std::unique_ptr<Design> tst_DesignFileReader::readDesign(const QString& text, bool streamed,
                                                         const std::function<void(Design*)>& prepare)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    // Owned from here on, so an early return for unreadable text deletes the design again.
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    // Points at the test's folder during the import only; it is cleared before the design is
    // returned.
    design->setExportTargetPath(m_files.path());
    design->setExportParserOptions(Interfaces::IDesignParser::UseDefaultsWithoutAsking);
    if (prepare)
        prepare(design.get());
    QList<QPointer<QObject>> imported;
    // The reader and the document both end with this function, so the tests see only what the
    // design has taken over from them.
    DesignFileReader reader;
    QDomDocument doc;
    if (streamed) {
        if (!reader.read(text.toUtf8()))
            return nullptr;
        design->importXml(&reader, imported);
    } else {
        if (!doc.setContent(text))
            return nullptr;
        QDomElement root = doc.documentElement();
        design->importXml(&doc, &root, imported);
    }
    design->setExportTargetPath(QString());
    return design;
}

void tst_DesignFileReader::streamedReadEqualsElementRead_data()
{
    QTest::addColumn<bool>("settingsFirst");
    QTest::newRow("entries before the structure") << false;
    QTest::newRow("entries after the structure") << true;
}

// The entries the reader takes itself give the items the element importers
// give: paths, folders, activity, categories, properties with their types and
// flags, descriptions, and a value not of its type kept as text.
void tst_DesignFileReader::streamedReadEqualsElementRead()
{
    QFETCH(bool, settingsFirst);
    const QString text = designText(settingsFirst);
    std::unique_ptr<Design> streamed = readDesign(text, true);
    std::unique_ptr<Design> elements = readDesign(text, false);
    QVERIFY(streamed && elements);
    const QStringList items = itemsOf(streamed.get());
    QCOMPARE(items, itemsOf(elements.get()));
    // Six entries give three files (top, foreign, commented) and two folders (sim, gone); the
    // nameless one gives nothing.
    QCOMPARE(streamed->designFiles(QString(), false, true).size(), 3);
    QCOMPARE(streamed->designFolders().size(), 2);
    // The two imports being equal does not show that they are right, so some values are also
    // checked by their text. "Weight=heavy (QString)" is the parameter declared as int whose value
    // is no number.
    const QString all = items.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("Owner=ann (QString) read-only")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Weight=heavy (QString)")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Description=Top & more")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("category=Sources::Extra")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("active=0")), qPrintable(all));
}

void tst_DesignFileReader::nothingMadeIsLeftBehind_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<QString>("ignored"); // the structure's ignore list while reading
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("folders");
    // The stop is set by the first file added, so exactly that file is in the design and no folder
    // follows. The row on the ignore list runs to the end: three files, and of the two folders
    // only sim.
    QTest::newRow("given up while adding files, entries read") << true << true << QString() << 1 << 0;
    QTest::newRow("given up while adding files, elements read") << false << true << QString() << 1 << 0;
    QTest::newRow("a folder on the ignore list") << true << false << QStringLiteral("*/gone") << 3 << 1;
}

// The files and folders a reading makes belong to the design once it takes
// them; whatever it does not take goes, also when the reading is given up
// halfway (the program asked to end) or the design refuses a folder.
void tst_DesignFileReader::nothingMadeIsLeftBehind()
{
    QFETCH(bool, streamed);
    QFETCH(bool, givenUp);
    QFETCH(QString, ignored);
    QFETCH(int, files);
    QFETCH(int, folders);
    m_structure->setIgnoreList(ignored);
    // The check and the signal handler both refer to this variable, so it is declared before the
    // guard and the design. They are destroyed first, in reverse order, and the check is withdrawn
    // while the variable still exists.
    bool stop = false;
    DesignReadingStop::setCheck([&stop] { return stop; });
    // The stop check is global and the structure is shared, so both are reset even when a QVERIFY
    // or QCOMPARE leaves the function early.
    const auto restore = qScopeGuard([&] {
        DesignReadingStop::setCheck({});
        m_structure->setIgnoreList(QString());
    });
    // Created before the reading, so that it sees every object the reading makes, and declared
    // before the design, so that it outlives it.
    LiveObjects live;
    std::unique_ptr<Design> design = readDesign(designText(false), streamed, [&](Design* read) {
        // Only the rows that give up set the flag to true; for the others each added file stores
        // false again and the reading runs on.
        connect(read, &Design::designFileAdded, read, [&stop, givenUp] { stop = givenUp; });
    });
    QVERIFY(design);
    QCOMPARE(design->designFiles(QString(), false, true).size(), files);
    QCOMPARE(design->designFolders().size(), folders);
    // Deleting the design takes along all it owns, so whatever file or folder is still listed
    // afterwards had no owner. No event loop runs in between, so an object merely passed to
    // deleteLater() here would be listed too.
    design.reset();
    QCOMPARE(live.items(), QStringList());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
TRV_TEST_MAIN(tst_DesignFileReader)
#include "tst_designfilereader.moc"
