#include "commandfixture.h"

#include <items/designfolder.h>

#include <QPointer>

#include <memory>
#include <testsupport/testmain.h>

using namespace CommandFixture;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

// "folders" and "sfolder" on a real design whose folders lie in its working
// folder beside a folder that is not part of it, and one that lies outside.
class tst_FoldersCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutActiveDesign_data();
    void withoutActiveDesign();
    void usageText();
    void answers_data();
    void answers();
    void deleteThroughAnotherSpelling_data();
    void deleteThroughAnotherSpelling();
    void deleteAllShortfall();
    void removeAllAndEmptyDesign();
    void activeFolderLookup();
    void activeFolder();

private:
    QString path(const QString& relative) const { return m_files->filePath(QStringLiteral("wf/") + relative); }
    QString expand(QString text) const
    {
        return text.replace(QLatin1String("{wf}"), path(QString()).chopped(1))
            .replace(QLatin1String("{outside}"), m_files->filePath(QStringLiteral("outside")));
    }
    QStringList inDesign() const;

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    IDesign* m_design = nullptr;
};

void tst_FoldersCommand::initTestCase()
{
    initialize(m_session.path());
}

void tst_FoldersCommand::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = openDesign(QStringLiteral("Top"), path(QString()));
    QVERIFY(m_design);
    for (const char* file : {"rtl/a.vhd", "rtl/deep/b.vhd", "sim/tb.vhd", "keep/notes.txt", "rtl2/c.vhd"})
        m_files->writeFile(QStringLiteral("wf/") + QLatin1String(file), "x");
    m_files->writeFile(QStringLiteral("outside/ext.vhd"), "x");
    for (const char* folder : {"rtl", "sim"})
        QVERIFY(m_design->addDesignFolder(path(QLatin1String(folder))));
}

void tst_FoldersCommand::cleanup()
{
    closeEveryDesign();
    m_files.reset();
}

QStringList tst_FoldersCommand::inDesign() const
{
    QStringList names;
    for (DesignFolder* folder : m_design->designFolders())
        names << QFileInfo(folder->actualFilePath()).fileName();
    return names;
}

void tst_FoldersCommand::withoutActiveDesign_data()
{
    QTest::addColumn<QString>("line");
    for (const char* line : {"folders", "folders list", "sfolder", "sfolder get actual_path"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void tst_FoldersCommand::withoutActiveDesign()
{
    QFETCH(QString, line);
    closeEveryDesign();
    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, TCL_ERROR);
    QCOMPARE(evaluation.result, QStringLiteral("No active design"));
}

void tst_FoldersCommand::usageText()
{
    const Evaluation folders = eval(QStringLiteral("folders"));
    QCOMPARE(folders.code, TCL_ERROR);
    const QStringList lines = folders.result.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), (QStringList{"Performs actions on folders in design \"Top\".", "Usage: folders args"}));
    QStringList keys;
    for (const QString& line : lines.mid(2, 9))
        keys << line.section(QStringLiteral("  - "), 0, 0).trimmed();
    QCOMPARE(keys, (QStringList{"add actual_path", "category actual_path", "contains actual_path",
                                "delete actual_path", "delete_all", "list", "remove actual_path", "remove_all",
                                "set_active actual_path"}));
}

void tst_FoldersCommand::answers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result"); // "usage" for the usage text; a trailing * matches the start

    const QString usage = QStringLiteral("usage");
    QTest::newRow("other word") << "folders frobnicate" << TCL_ERROR << usage;
    QTest::newRow("add without a path") << "folders add" << TCL_ERROR << usage;
    QTest::newRow("list with a word") << "folders list x" << TCL_ERROR << usage;
    QTest::newRow("remove_all with a word") << "folders remove_all x" << TCL_ERROR << usage;
    QTest::newRow("delete_all with a word") << "folders delete_all x" << TCL_ERROR << usage;

    QTest::newRow("contains") << "folders contains {wf}/rtl more" << TCL_OK << "true";
    QTest::newRow("contains, trailing separator") << "folders contains {wf}/rtl/" << TCL_OK << "true";
    QTest::newRow("contains, not in the design") << "folders contains {wf}/keep" << TCL_ERROR << "false";
    QTest::newRow("category, not in the design")
        << "folders category {wf}/keep" << TCL_ERROR << "Folder \"{wf}/keep\" does not match any folders in design \"Top\"";
    QTest::newRow("set_active, not in the design")
        << "folders set_active {wf}/keep" << TCL_ERROR
        << "Folder \"{wf}/keep\" does not match any folders in design \"Top\"";
    QTest::newRow("add twice") << "folders add {wf}/rtl" << TCL_ERROR
                               << "Failed to add folder \"{wf}/rtl\" to design \"Top\": Cannot add folder*";
    QTest::newRow("add below a folder of the design")
        << "folders add {wf}/rtl/deep" << TCL_ERROR << "Failed to add folder \"{wf}/rtl/deep\" to design \"Top\": *";
    QTest::newRow("add above a folder of the design")
        << "folders add {wf}" << TCL_ERROR << "Failed to add folder \"{wf}\" to design \"Top\": *";
    QTest::newRow("add a sibling of a similar name")
        << "folders add {wf}/rtl2" << TCL_OK << "Successfully added folder \"{wf}/rtl2\" to design \"Top\"";
    QTest::newRow("remove, not in the design")
        << "folders remove {wf}/keep" << TCL_ERROR << "Folder \"{wf}/keep\" does not match any folders in design \"Top\"";
}

void tst_FoldersCommand::answers()
{
    QFETCH(QString, line);
    QFETCH(int, code);
    QFETCH(QString, result);
    const Evaluation evaluation = eval(expand(line));
    QCOMPARE(evaluation.code, code);
    if (result == QLatin1String("usage"))
        QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on folders in design \"Top\".")),
                 qPrintable(evaluation.result));
    else if (result.endsWith(QLatin1Char('*')))
        QVERIFY2(evaluation.result.startsWith(expand(result.chopped(1))), qPrintable(evaluation.result));
    else
        QCOMPARE(evaluation.result, expand(result));
}

void tst_FoldersCommand::deleteThroughAnotherSpelling_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<bool>("goneFromDisk");
    QTest::newRow("remove, trailing separator") << "remove" << "{wf}/rtl/" << false;
    QTest::newRow("remove, dot part") << "remove" << "{wf}/./rtl" << false;
    QTest::newRow("delete") << "delete" << "{wf}/rtl" << true;
    QTest::newRow("delete, trailing separator") << "delete" << "{wf}/rtl/" << true;
}

void tst_FoldersCommand::deleteThroughAnotherSpelling()
{
    QFETCH(QString, sub);
    QFETCH(QString, spelling);
    QFETCH(bool, goneFromDisk);
    const QString written = expand(spelling);
    const Evaluation evaluation = eval(QStringLiteral("folders %1 ").arg(sub) + word(written));
    QCOMPARE(evaluation.code, TCL_OK);
    QCOMPARE(evaluation.result, sub == QLatin1String("delete")
                                    ? QStringLiteral("Successfully deleted folder \"%1\" and removed it from design \"Top\"")
                                          .arg(written)
                                    : QStringLiteral("Successfully removed folder \"%1\" from design \"Top\"").arg(written));
    QCOMPARE(inDesign(), QStringList{QStringLiteral("sim")});
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("rtl/a.vhd"))), !goneFromDisk);
    for (const char* kept : {"rtl2/c.vhd", "keep/notes.txt", "sim/tb.vhd"})
        QVERIFY2(QFileInfo::exists(path(QLatin1String(kept))), kept);
}

void tst_FoldersCommand::deleteAllShortfall()
{
    // A folder outside the working folder is never deleted by a script.
    QVERIFY(m_design->addDesignFolder(m_files->filePath(QStringLiteral("outside"))));
    const Evaluation evaluation = eval(QStringLiteral("folders delete_all"));
    QCOMPARE(evaluation.code, TCL_ERROR);
    // The refusal ends with why the folder stayed.
    const QString start = QStringLiteral("Failed to delete needed folders. Only \"2\" of \"3\" folders were deleted. "
                                         "Only these folders were removed from design \"Top\": ");
    QVERIFY2(evaluation.result.startsWith(start) && evaluation.result.size() > start.size()
                 && evaluation.result.contains(m_files->filePath(QStringLiteral("outside"))),
             qPrintable(evaluation.result));
    QCOMPARE(inDesign(), QStringList{QStringLiteral("outside")});
    QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("outside/ext.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("rtl"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("sim"))));
    for (const char* kept : {"rtl2/c.vhd", "keep/notes.txt"})
        QVERIFY2(QFileInfo::exists(path(QLatin1String(kept))), kept);
    const Evaluation single = eval(QStringLiteral("folders delete ") + word(m_files->filePath(QStringLiteral("outside"))));
    QCOMPARE(single.code, TCL_ERROR);
    QVERIFY2(single.result.startsWith(QLatin1String("Failed to delete physical folder"))
                 && !single.result.endsWith(QLatin1String(": ")),
             qPrintable(single.result));
    QVERIFY2(single.result.endsWith(evaluation.result.mid(start.size())), qPrintable(single.result));
    QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("outside/ext.vhd"))));
}

void tst_FoldersCommand::removeAllAndEmptyDesign()
{
    const Evaluation list = eval(QStringLiteral("folders list"));
    QCOMPARE(list.code, TCL_OK);
    QCOMPARE(listItems(list.result), (QStringList{path(QStringLiteral("rtl")), path(QStringLiteral("sim"))}));
    QCOMPARE(eval(QStringLiteral("folders remove_all")).result,
             QStringLiteral("Successfully removed \"2\" folder(s) from design \"Top\""));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("rtl/a.vhd"))));
    const struct
    {
        const char* line;
        const char* result;
    } empty[] = {{"folders remove_all", "No folders found to remove from design \"Top\""},
                 {"folders delete_all", "No folders found to delete in design \"Top\""}};
    // No folders: an empty list, not an error.
    const Evaluation none = eval(QStringLiteral("folders list"));
    QCOMPARE(none.code, TCL_OK);
    QCOMPARE(none.result, QString());
    QCOMPARE(listItems(none.result), QStringList());
    for (const auto& step : empty) {
        const Evaluation evaluation = eval(QLatin1String(step.line));
        QCOMPARE(evaluation.code, TCL_ERROR);
        QCOMPARE(evaluation.result, QLatin1String(step.result));
    }
    // Names with blanks, quotes and braces read back as themselves.
    const QString odd = m_files->writeFile(QStringLiteral("wf/a \"b\" {c/x.txt"), "x");
    QCOMPARE(eval(QStringLiteral("folders add ") + word(QFileInfo(odd).path())).code, TCL_OK);
    QCOMPARE(listItems(eval(QStringLiteral("folders list")).result), QStringList{QFileInfo(odd).path()});
}

void tst_FoldersCommand::activeFolderLookup()
{
    QCOMPARE(eval(QStringLiteral("sfolder")).result, QStringLiteral("No active folder in design \"Top\""));
    QList<QPointer<DesignFolder>> two;
    for (DesignFolder* folder : m_design->designFolders())
        two << folder;
    m_design->selectFolders(two);
    QCOMPARE(eval(QStringLiteral("sfolder")).result, QStringLiteral("Multiple folders are active in design \"Top\""));
    const QString sim = path(QStringLiteral("sim"));
    QCOMPARE(eval(QStringLiteral("folders set_active ") + word(sim + QLatin1Char('/'))).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("sfolder get actual_path")).result, sim);
    QVERIFY(m_design->removeDesignFolder(m_design->hasFolderAtPath(sim)->objectName()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Evaluation vanished = eval(QStringLiteral("sfolder"));
    QCOMPARE(vanished.code, TCL_ERROR);
    QCOMPARE(vanished.result, QStringLiteral("Failed to find active folder in design \"Top\""));
}

void tst_FoldersCommand::activeFolder()
{
    const QString rtl = path(QStringLiteral("rtl"));
    QCOMPARE(eval(QStringLiteral("folders set_active ") + word(rtl)).result,
             QStringLiteral("Successfully changed active folder in design \"Top\" to \"%1\"").arg(rtl));
    const QString on = QStringLiteral("property \"Owner\" on folder \"%1\"").arg(rtl);
    const struct
    {
        QString line;
        int code;
        QString result;
    } steps[] = {
        {"sfolder get actual_path x", TCL_OK, rtl},
        {"sfolder get", TCL_ERROR, "usage"},
        {"sfolder get name", TCL_ERROR, "usage"},
        {"sfolder set category", TCL_ERROR, "usage"},
        {"sfolder open", TCL_ERROR, "usage"},
        {"sfolder exists x", TCL_ERROR, "usage"},
        {"sfolder exists", TCL_OK, "true"},
        {"sfolder set category RTL::Cores", TCL_OK, QStringLiteral("Successfully changed category on folder \"%1\"").arg(rtl)},
        {"sfolder get category", TCL_OK, "RTL::Cores"},
        {"folders category {wf}/rtl", TCL_OK, "RTL::Cores"},
        {"sfolder get vcs", TCL_OK, "Unversioned"},
        {"sfolder get revision", TCL_OK, "Unversioned"},
        {"sfolder property set Owner QString alice true", TCL_OK, "Successfully set " + on},
        {"sfolder property set Owner QString bob", TCL_ERROR,
         "Failed to set value of " + on + ". This is a read only property"},
        {"sfolder property get Owner", TCL_OK, "alice"},
        {"sfolder property exists Nobody", TCL_ERROR, "false"},
        {"sfolder set actual_path {wf}/gone", TCL_OK,
         QStringLiteral("Requested actual folder path change on folder \"%1\". Changed to \"%2\"")
             .arg(rtl, path(QStringLiteral("gone")))},
        {"sfolder exists", TCL_ERROR, "false"},
    };
    for (const auto& step : steps) {
        const Evaluation evaluation = eval(expand(step.line));
        QVERIFY2(evaluation.code == step.code, qPrintable(step.line + QLatin1String(": ") + evaluation.result));
        if (step.result == QLatin1String("usage"))
            QVERIFY2(evaluation.result.startsWith(QStringLiteral("Performs actions on folder \"%1\" in design \"Top\".\n"
                                                                 "Usage: sfolder args\n")
                                                      .arg(rtl)),
                     qPrintable(step.line));
        else
            QCOMPARE(evaluation.result, expand(step.result));
    }
    QVERIFY(QFileInfo::exists(rtl)); // a new path moves nothing on disk
}

TRV_TEST_MAIN(tst_FoldersCommand)
#include "tst_folderscommand.moc"
