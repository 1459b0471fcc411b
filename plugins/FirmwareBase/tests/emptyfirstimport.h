#pragma once

// "Empty Directory First" chosen on the design page of a vendor import's
// wizard, as a user chooses it: the folder typed, the policy picked. The
// rows of folders a user meets, prepared beside a file of the user's that
// lies next to them, and what the user must then find: the question that
// named what goes, the folder emptied (where a link points, the link kept)
// and the design saved there; or, where the import cannot empty the folder,
// no design, the folder as it was and the reason in the import's message.

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWizard>

namespace EmptyFirstImport {

inline void retype(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// On the wizard's design page: a vendor where none is given, the folder
// typed, "Empty Directory First" picked with the keys. The policy shown.
inline QString chooseEmptyFirst(QWizard* wizard, const QString& folder)
{
    QWizardPage* page = wizard->currentPage();
    auto* vendor = page->findChild<QLineEdit*>(QStringLiteral("vendorEdit"));
    if (vendor && vendor->text().trimmed().isEmpty())
        retype(vendor, QStringLiteral("Ostrel"));
    retype(page->findChild<QLineEdit*>(QStringLiteral("workingFolderPathEdit")), folder);
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("resolutionCombo"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != QLatin1String("Empty Directory First"); ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    return combo->isVisibleTo(page) ? combo->currentText() : QString();
}

// What the import's message says of a folder that holds the source the input
// names (IN the input, SRC the folder).
inline const char* sourcesRefusal()
{
    return "holds 1 file that the import of IN reads, which the design would take: SRC/top.vhd.";
}

inline void addRows()
{
    QTest::addColumn<QString>("kind");
    // The answer to the emptying question; none where it must not be asked.
    QTest::addColumn<int>("answer");
    // What the import's message names when no design may come of it.
    QTest::addColumn<QString>("refusal");
    const int yes = QMessageBox::Yes;
    const int none = QMessageBox::NoButton;
    QTest::newRow("plain folder holding mine.txt") << "plain" << yes << "";
    QTest::newRow("folder given as a link") << "link" << yes << "";
    QTest::newRow("holding an open design's file")
        << "held" << none << "is the design file of the design \"Gamma\", which is open in this program";
    QTest::newRow("the input's own folder") << "input" << none << "the file being imported";
    // The folder holds the sources the input names, by a path relative to
    // it or by an absolute one: emptying it would delete what the design is
    // about to take.
    const char* sources = sourcesRefusal();
    QTest::newRow("holding the sources the input names") << "sources" << none << sources;
    QTest::newRow("holding the sources the input names absolute") << "sources absolute" << none << sources;
    QTest::newRow("the user keeps the files") << "plain" << int(QMessageBox::No) << "you kept its 1 file";
}

// How the input names its source root/src/top.vhd in the row of kind: from
// its folder root/in, or by its absolute path.
inline QString sourceName(const QString& kind, const QString& root)
{
    return kind == QLatin1String("sources absolute") ? root + QStringLiteral("/src/top.vhd")
                                                     : QStringLiteral("../src/top.vhd");
}

// The folders of a row below root: the path typed on the page, the folder
// that holds the files (where a link points), and the user's file beside it.
struct Scene
{
    QString typed;
    QString physical;
    QString beside;
    QStringList before;
    TestSupport::FakeDesign* held = nullptr;

    ~Scene()
    {
        if (held)
            TervalonCore::DesignManager::instance()->closeOpenDesign(held->designId(), false);
    }
};

inline void prepare(const QString& kind, const QString& root, const QString& input, Scene* scene)
{
    const auto write = [](const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    scene->physical = kind == QLatin1String("input")     ? QFileInfo(input).absolutePath()
                      : kind.startsWith(QLatin1String("sources")) ? root + QStringLiteral("/src")
                                                                  : root + QStringLiteral("/") + kind + QStringLiteral("/work");
    scene->typed = kind == QLatin1String("link") ? root + QStringLiteral("/work link") : scene->physical;
    write(scene->physical + QStringLiteral("/mine.txt"), "the user's own\n");
    scene->beside = QFileInfo(scene->physical).absolutePath() + QStringLiteral("/beside.txt");
    write(scene->beside, "beside it\n");
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(scene->physical, scene->typed));
    if (kind == QLatin1String("held")) {
        const QString gamma = scene->physical + QStringLiteral("/Gamma.tvd.xml");
        write(gamma, "<design name=\"Gamma\"/>\n");
        scene->held = new TestSupport::FakeDesign;
        scene->held->name = QStringLiteral("Gamma");
        scene->held->vendor = QStringLiteral("acme");
        scene->held->designFile = gamma;
        scene->held->workingFolder_ = scene->physical;
        QVERIFY(TervalonCore::DesignManager::instance()->addDesign(scene->held, true));
    }
    scene->before = TestSupport::treeListing(scene->physical);
}

// The messages (notices and questions, file dialogs aside) with their titles.
inline QList<Core::Question> messages(const TestSupport::ScriptedAnswers& answers)
{
    QList<Core::Question> found;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.kind == Core::Question::Message)
            found << record.question;
    }
    return found;
}

// The open design of that name (an import's), null when none is open.
inline TervalonCore::Interfaces::IDesign* openDesign(const QString& name)
{
    for (TervalonCore::Interfaces::IDesign* open : TervalonCore::DesignManager::instance()->openDesigns()) {
        if (open->designName() == name)
            return open;
    }
    return nullptr;
}

// After the import of input named name, started from the menu: design is
// the open design it made (null when none).
inline void verify(const Scene& scene, int answer, const QString& refusal,
                   const TestSupport::ScriptedAnswers& answers, const QString& input, const QString& name,
                   TervalonCore::Interfaces::IDesign* design)
{
    const QList<Core::Question> said = messages(answers);
    QStringList titles;
    for (const Core::Question& question : said)
        titles << question.title;
    // Asked before anything goes; a refusal comes before the question.
    QVERIFY2(titles.contains(QStringLiteral("Delete Files?")) == (answer != QMessageBox::NoButton),
             qPrintable(titles.join(QStringLiteral(", "))));
    // The user's file beside the folder stays, whatever happens in it.
    QCOMPARE(TestSupport::readFile(scene.beside), QByteArray("beside it\n"));
    if (refusal.isEmpty()) {
        const Core::Question question = said.at(int(titles.indexOf(QStringLiteral("Delete Files?"))));
        QVERIFY2(question.text.contains(QStringLiteral("1 file, ") + scene.physical + QStringLiteral("/mine.txt")),
                 qPrintable(question.text));
        QVERIFY2(design, qPrintable(titles.join(QStringLiteral(", "))));
        QCOMPARE(design->workingFolderPath(), scene.typed);
        QCOMPARE(design->designFilePath(), scene.typed + QLatin1Char('/') + name + QStringLiteral(".tvd.xml"));
        QVERIFY(QFileInfo(design->designFilePath()).isFile());
        QVERIFY(!QFileInfo::exists(scene.physical + QStringLiteral("/mine.txt")));
        QVERIFY(QFileInfo(scene.typed).isSymLink() == (scene.typed != scene.physical));
        QVERIFY(!titles.contains(QStringLiteral("Folder Not Emptied")));
        return;
    }
    QVERIFY2(!design, qPrintable(design ? design->designFilePath() : QString()));
    // Nothing was made there, not even the lock of the design's name, and
    // every file holds what it held.
    QCOMPARE(TestSupport::treeListing(scene.physical), scene.before);
    QVERIFY(!said.isEmpty());
    const Core::Question& box = said.last();
    QCOMPARE(box.text, QStringLiteral("No design was imported from %1.").arg(input));
    const QString expected = TestSupport::filledIn(
        refusal, {{QStringLiteral("SRC"), scene.physical}, {QStringLiteral("IN"), input}});
    QVERIFY2(box.informativeText.contains(expected), qPrintable(box.informativeText));
    QVERIFY2(box.informativeText.contains(scene.physical), qPrintable(box.informativeText));
}

} // namespace EmptyFirstImport
