// LaTeX documents built with the plug-in's templates and the real LaTeX
// tools, in a working folder whose path holds blanks: "PDFLatex" and "Latex"
// produce a two-page PDF with the citation resolved, a .tex error fails the
// build instead of waiting at TeX's prompt, and "Texify" hands the document
// to texify (a stand-in here) as one argument.
#include "latextestsession.h"

#include "../latexextensions.h"

#include <builds/buildconfiguration.h>
#include <items/designfile.h>

#include <testsupport/designfixture.h>

#include <QDesktopServices>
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

public slots:
    // Stands in for the desktop: records what the builds open.
    void openUrl(const QUrl& url) { m_opened.append(url.toLocalFile()); }

private slots:
    void initTestCase();
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init();
    void cleanup();
    void pdfLatexBuildsIntoTheTarget();
    void latexRunsBibtexAfterTheFirstPass();
    void texErrorFailsTheBuild();
    void texifyGetsTheDocumentAsOneArgument();

private:
    // Adds the template to the design and runs all its steps.
    ITask::TaskResult build(const QString& name, BuildConfiguration** configuration = nullptr);
    static int pdfPages(const QString& path);

    TestSupport::TemporaryFolder m_session;
    Latex::LatexAddin m_plugin;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<LatexDesign> m_design;
    QString m_folder;
    QStringList m_opened;
};

void tst_LatexBuild::initTestCase()
{
    for (const char* tool : {"pdflatex", "latex", "bibtex", "dvips", "ps2pdf", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    QVERIFY(LatexTest::startSession(m_session, &m_plugin));
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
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
    m_opened.clear();
}

void tst_LatexBuild::cleanup()
{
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
    QCOMPARE(m_opened, QStringList{product});
}

// On a fresh document bibtex needs the .aux of a first latex pass; the
// citation is resolved in the final pass.
void tst_LatexBuild::latexRunsBibtexAfterTheFirstPass()
{
    BuildConfiguration* configuration = nullptr;
    const ITask::TaskResult result = build(QStringLiteral("Latex"), &configuration);
    QVERIFY2(result != ITask::TaskFailed, qPrintable(configuration ? configuration->logText() : QString()));
    const QString pdf = m_folder + QStringLiteral("/main.pdf");
    QCOMPARE(pdfPages(pdf), 2);
    QVERIFY(TestSupport::readFile(m_folder + QStringLiteral("/main.bbl")).contains("Timing Closure"));
    QVERIFY(!TestSupport::readFile(m_folder + QStringLiteral("/main.log")).contains("undefined"));
    QCOMPARE(m_opened, QStringList{pdf});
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

TRV_TEST_MAIN(tst_LatexBuild)
#include "tst_latexbuild.moc"
