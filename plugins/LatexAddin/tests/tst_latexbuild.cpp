// LaTeX documents built with the plug-in's templates and the real LaTeX
// tools, in a working folder whose path holds blanks: "PDFLatex" and "Latex"
// produce a two-page PDF with the citation resolved in their target folder
// and copy it into "products", a document without citations builds while a
// bibtex error fails, a .tex error fails the build instead of waiting at
// TeX's prompt, a configuration's clean leaves another's product alone, an
// opener that cannot open the PDF fails the build, and "Texify" hands the
// document to texify (a stand-in here) as one argument.
#include "latextestsession.h"

#include "../latexextensions.h"

#include <builds/buildconfiguration.h>
#include <items/designfile.h>

#include <testsupport/designfixture.h>
#include <testsupport/desktopopens.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using Latex::LatexDesign;
using TervalonCore::BuildConfiguration;

class tst_LatexBuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pdfLatexBuildsIntoTheTarget();
    void latexRunsBibtexAfterTheFirstPass();
    void latexWithoutCitations_data();
    void latexWithoutCitations();
    void bibtexErrorFailsTheBuild();
    void latexCleansOnlyItsOwnTarget();
    void failedOpenFailsTheBuild();
    void texErrorFailsTheBuild();
    void texifyGetsTheDocumentAsOneArgument();
    void missingLatexIsNotTakenFromTheDocumentsFolder();

private:
    // Adds the template to the design and runs all its steps.
    ITask::TaskResult build(const QString& name, BuildConfiguration** configuration = nullptr);
    // Adds the fixture document to the design as its top-level file.
    void useDocument(const QString& fixture);
    static int pdfPages(const QString& path);

    TestSupport::TemporaryFolder m_session;
    Latex::LatexAddin m_plugin;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<LatexDesign> m_design;
    QString m_folder;
    // Stands in for the desktop: records what the builds open.
    std::unique_ptr<TestSupport::DesktopOpens> m_opened;
};

void tst_LatexBuild::initTestCase()
{
    for (const char* tool : {"pdflatex", "latex", "bibtex", "dvips", "ps2pdf", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    QVERIFY(LatexTest::startSession(m_session, &m_plugin));
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
}

void tst_LatexBuild::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_folder = m_files->filePath(QStringLiteral("My Documents/Timing Paper"));
    const QString fixtures = TestSupport::fixturesPath(QStringLiteral("paper/"));
    m_design = TestSupport::openDesign<LatexDesign>(
        QStringLiteral("Timing"), QStringLiteral("Latex Document"), m_folder,
        {{QStringLiteral("main.tex"), TestSupport::readFile(fixtures + QStringLiteral("main.tex"))},
         {QStringLiteral("refs.bib"), TestSupport::readFile(fixtures + QStringLiteral("refs.bib"))}});
    QVERIFY(m_design);
    QString error;
    QVERIFY2(m_design->setIsTopLevelFile(m_design->hasFileAtPath(m_folder + QStringLiteral("/main.tex")), true, &error),
             qPrintable(error));
    m_opened = std::make_unique<TestSupport::DesktopOpens>();
}

void tst_LatexBuild::cleanup()
{
    m_opened.reset();
    m_design.reset();
    m_files.reset();
}

ITask::TaskResult tst_LatexBuild::build(const QString& name, BuildConfiguration** configuration)
{
    Latex::LatexExtensions extensions;
    BuildConfiguration* made = extensions.buildConfiguration(name);
    if (!made || !m_design->addBuildConfiguration(made))
        return ITask::TaskFailed;
    m_design->setActiveBuildConfiguration(made);
    if (configuration)
        *configuration = made;
    const ITask::TaskResult result = made->startBuild(BuildConfiguration::RunAll, true);
    return result;
}

void tst_LatexBuild::useDocument(const QString& fixture)
{
    const QString path = m_files->writeFile(QStringLiteral("My Documents/Timing Paper/") + fixture,
                                            TestSupport::readFile(TestSupport::fixturesPath("paper/" + fixture)));
    QString error;
    QVERIFY(m_design->addDesignFile(path));
    QVERIFY2(m_design->setIsTopLevelFile(m_design->hasFileAtPath(path), true, &error), qPrintable(error));
}

int tst_LatexBuild::pdfPages(const QString& path)
{
    if (!TestSupport::readFile(path).startsWith("%PDF"))
        return -1;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// pdflatex writes into the build's target folder; the PDF is taken into the
// design's "products" folder, where the last step opens it.
void tst_LatexBuild::pdfLatexBuildsIntoTheTarget()
{
    BuildConfiguration* configuration = nullptr;
    const ITask::TaskResult result = build(QStringLiteral("PDFLatex"), &configuration);
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration ? configuration->logText() : QString()));
    const QString target = configuration->getTargetPath();
    QVERIFY2(target.startsWith(m_folder + QLatin1Char('/')), qPrintable(target));
    QCOMPARE(pdfPages(target + QStringLiteral("/main.pdf")), 2);
    const QString product = m_folder + QStringLiteral("/products/main.pdf");
    QCOMPARE(pdfPages(product), 2);
    QVERIFY(m_design->hasFileAtPath(product));
    QCOMPARE(m_opened->paths(), QStringList{product});
}

// On a fresh document bibtex needs the .aux of a first latex pass; the
// citation is resolved in the final pass. Every file the tools write lands
// in the target folder, none beside the document, and the PDF is copied
// into "products", where the last step opens it.
void tst_LatexBuild::latexRunsBibtexAfterTheFirstPass()
{
    BuildConfiguration* configuration = nullptr;
    const ITask::TaskResult result = build(QStringLiteral("Latex"), &configuration);
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration ? configuration->logText() : QString()));
    const QString target = configuration->getTargetPath();
    QVERIFY2(target.startsWith(m_folder + QLatin1Char('/')), qPrintable(target));
    QCOMPARE(pdfPages(target + QStringLiteral("/main.pdf")), 2);
    QVERIFY(TestSupport::readFile(target + QStringLiteral("/main.bbl")).contains("Timing Closure"));
    QVERIFY(!TestSupport::readFile(target + QStringLiteral("/main.log")).contains("undefined"));
    for (const char* suffix : {"aux", "bbl", "blg", "dvi", "log", "ps", "pdf"})
        QVERIFY2(!QFileInfo::exists(m_folder + QStringLiteral("/main.") + QLatin1String(suffix)), suffix);
    const QString product = m_folder + QStringLiteral("/products/main.pdf");
    QCOMPARE(pdfPages(product), 2);
    QVERIFY(m_design->hasFileAtPath(product));
    QCOMPARE(m_opened->paths(), QStringList{product});
}

// bibtex answers a document that cites nothing with an error although the
// PDF can be made: such a document builds as a success.
void tst_LatexBuild::latexWithoutCitations_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("no bibliography") << "plain.tex";
    QTest::newRow("bibliography, nothing cited") << "uncited.tex";
}

void tst_LatexBuild::latexWithoutCitations()
{
    QFETCH(QString, document);
    useDocument(document);
    BuildConfiguration* configuration = nullptr;
    const ITask::TaskResult result = build(QStringLiteral("Latex"), &configuration);
    const QString log = configuration ? configuration->logText() : QString();
    QVERIFY2(result != ITask::TaskFailed, qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("bibtex is not run")), qPrintable(log));
    const QString base = QFileInfo(document).completeBaseName();
    const QString product = m_folder + QStringLiteral("/products/") + base + QStringLiteral(".pdf");
    QVERIFY(pdfPages(product) > 0);
    QCOMPARE(m_opened->paths(), QStringList{product});
}

// A document that cites from a database that is not there: bibtex's error
// still fails the build.
void tst_LatexBuild::bibtexErrorFailsTheBuild()
{
    useDocument(QStringLiteral("badbib.tex"));
    BuildConfiguration* configuration = nullptr;
    QCOMPARE(build(QStringLiteral("Latex"), &configuration), ITask::TaskFailed);
    QVERIFY2(configuration->logText().contains(QStringLiteral("Custom command failed: bibtex")),
             qPrintable(configuration->logText()));
}

// The "Latex" configuration cleans its own target folder, never the PDF
// that "PDFLatex" put into "products".
void tst_LatexBuild::latexCleansOnlyItsOwnTarget()
{
    QVERIFY(build(QStringLiteral("PDFLatex")) != ITask::TaskFailed);
    const QString kept = m_folder + QStringLiteral("/products/main.pdf");
    QVERIFY(m_design->hasFileAtPath(kept));
    useDocument(QStringLiteral("plain.tex"));
    BuildConfiguration* configuration = nullptr;
    const ITask::TaskResult result = build(QStringLiteral("Latex"), &configuration);
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration->logText()));
    QCOMPARE(pdfPages(kept), 2);
    QVERIFY(m_design->hasFileAtPath(kept));
    QVERIFY(pdfPages(m_folder + QStringLiteral("/products/plain.pdf")) > 0);
}

// A desktop without a PDF viewer: the opener says so, and the build ends
// failed instead of logging that the file was opened.
void tst_LatexBuild::failedOpenFailsTheBuild()
{
    TestSupport::installStandInProgram(
        QStringLiteral("xdg-open"), "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    BuildConfiguration* configuration = nullptr;
    QCOMPARE(build(QStringLiteral("PDFLatex"), &configuration), ITask::TaskFailed);
    const QString product = m_folder + QStringLiteral("/products/main.pdf");
    QCOMPARE(pdfPages(product), 2);
    const QString log = configuration->logText();
    QVERIFY2(log.contains(QStringLiteral("Failed to open file: ") + product
                          + QStringLiteral(" (xdg-open: no method available for opening '") + product
                          + QStringLiteral("')")),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("Successfully opened")));
}

void tst_LatexBuild::texErrorFailsTheBuild()
{
    const QString broken = m_files->writeFile(QStringLiteral("My Documents/Timing Paper/broken.tex"),
                                              TestSupport::readFile(TestSupport::fixturesPath("paper/broken.tex")));
    QString error;
    QVERIFY(m_design->addDesignFile(broken));
    QVERIFY2(m_design->setIsTopLevelFile(m_design->hasFileAtPath(broken), true, &error), qPrintable(error));
    QElapsedTimer timer;
    timer.start();
    BuildConfiguration* configuration = nullptr;
    QCOMPARE(build(QStringLiteral("PDFLatex"), &configuration), ITask::TaskFailed);
    QVERIFY(configuration->logText().contains(QStringLiteral("Custom command failed: pdflatex")));
    QVERIFY(timer.elapsed() < 60000);
}

void tst_LatexBuild::texifyGetsTheDocumentAsOneArgument()
{
    TestSupport::installStandInProgram(QStringLiteral("texify"),
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > texify_argv.txt\n");
    build(QStringLiteral("Texify"));
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(m_folder + QStringLiteral("/texify_argv.txt")))
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"--pdf", "--tex-option=--synctex=-1", m_folder + QStringLiteral("/main.tex")}));
}

// A computer without LaTeX: a program named latex beside the document (one
// that came with a received document) is not run in the tool's place, and
// the build fails saying that latex could not be found.
void tst_LatexBuild::missingLatexIsNotTakenFromTheDocumentsFolder()
{
    const QString planted =
        m_files->writeFile(QStringLiteral("My Documents/Timing Paper/latex"), "#!/bin/sh\n: > planted-ran\n");
    QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestSupport::TemporaryFolder noPrograms;
    const QByteArray path = qgetenv("PATH");
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    qputenv("PATH", QFile::encodeName(noPrograms.path()));
    BuildConfiguration* configuration = nullptr;
    QCOMPARE(build(QStringLiteral("Latex"), &configuration), ITask::TaskFailed);
    const QString log = configuration->logText();
    QVERIFY2(log.contains(QStringLiteral("Failed to launch custom command, the expected backend application could "
                                         "not be found at: latex")),
             qPrintable(log));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/planted-ran")));
}

TRV_TEST_MAIN(tst_LatexBuild)
#include "tst_latexbuild.moc"
