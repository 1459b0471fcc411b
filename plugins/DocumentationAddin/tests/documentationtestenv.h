#pragma once

// What the documentation tests share: a scratch session with a design
// structure whose VHDL files are part of the documentation (bit streams are
// not), designs bound to it, the shipped templates in a scratch "config"
// folder, and a look at the page a tab shows.

#include "designdocumentationtab.h"
#include "documentationtemplates.h"

#include <browser/browser.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexaprocess.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace Templates = Plugins::DocumentationTemplates;

namespace DocsTest {

inline const QString structureId()
{
    return QStringLiteral("docs.test");
}

// A design of the firmware type, as the firmware plug-in would create one.
class FirmwareDesign : public TervalonCore::Design
{
public:
    using Design::Design;
    QString designTypeName() const override { return QStringLiteral("Firmware Design"); }
};

class Environment
{
public:
    // Once per test program.
    void setUp()
    {
        CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
        settings.sync();
        QString error;
        QVERIFY2(TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                     TestSupport::fixturesPath(QStringLiteral("doc_types.xml")), &error),
                 qPrintable(error));
        // The workbench's viewer, found by name as in the workbench.
        QCOMPARE(QMetaType::fromName("TervalonCore::Browser*").metaObject(), &TervalonCore::Browser::staticMetaObject);
        registerStructure(structureId());

        const QString shipped = QStringLiteral(TRV_BINARY_DIR "/bin/config/");
        QVERIFY(QDir().mkpath(configFolder()));
        for (const char* name : {"design_doxyfile", "design_doc_frontpage.html", "no_documentation.html"})
            QVERIFY2(QFile::copy(shipped + name, configFolder() + QLatin1Char('/') + name), name);
        Plugins::DocumentationTemplates::setConfigFolder(configFolder());
    }

    // VHDL files go to "Sources" and are documented; bit streams go to
    // "Outputs" and are not. Design folders go below "design".
    static void registerStructure(const QString& id)
    {
        TervalonCore::DesignStructure* s = TestSupport::newStructure(
            id, {{"Sources"}, {"Outputs"}, {"Other"}},
            {{"text/x-docs-vhdl", "VHDL", "Sources"}, {"application/x-docs-bit", "Bits", "Outputs"}});
        s->setDesignFolderWorkingFolderPath(QStringLiteral("design"));
        s->hasAssociationForMimeType(QStringLiteral("text/x-docs-vhdl"))->setPartOfDocs(true);
        s->hasAssociationForMimeType(QStringLiteral("application/x-docs-bit"))->setPartOfDocs(false);
        QVERIFY(TestSupport::registerStructure(s));
    }

    QString configFolder() const { return m_session.filePath(QStringLiteral("config")); }

    void setOrganisation(const QString& name) const
    {
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/Environment/organization_name"), name);
        settings.sync();
    }

private:
    TestSupport::TemporaryFolder m_session;
};

template<class T = TervalonCore::Design>
std::unique_ptr<T> newDesign(const QString& name, const QString& working_folder,
                             const QString& structure = structureId())
{
    auto design = std::make_unique<T>(name, structure);
    if (!working_folder.isEmpty())
        design->setWorkingFolderPath(working_folder, true, TervalonCore::Interfaces::IDesign::UseFolderAsIs, false);
    return design;
}

// The state line and buttons below the web view (whose own widgets may
// carry the same names).
// The page an earlier run of this program generated into the design's html
// folder below working_folder, with the list of what that run wrote.
inline QString writeEarlierPage(TestSupport::TemporaryFolder* files, const QString& working_folder,
                                const QByteArray& page)
{
    files->writeFile(working_folder + QStringLiteral("/design/docs/.generated_html_files"), "index.html\n");
    return files->writeFile(working_folder + QStringLiteral("/design/docs/html/index.html"), page);
}

inline QWidget* buttonBar(Plugins::DesignDocumentationTab* tab)
{
    return tab->findChild<QWidget*>(QStringLiteral("buttonBar"));
}

inline QLabel* info(Plugins::DesignDocumentationTab* tab)
{
    return buttonBar(tab)->findChild<QLabel*>(QStringLiteral("lblInfo"));
}

inline QLabel* icon(Plugins::DesignDocumentationTab* tab)
{
    return buttonBar(tab)->findChild<QLabel*>(QStringLiteral("lblIcon"));
}

inline QPushButton* button(Plugins::DesignDocumentationTab* tab, const char* name)
{
    return buttonBar(tab)->findChild<QPushButton*>(QLatin1String(name));
}

// The local file the tab's web view was last asked to show.
inline QString shownFile(Plugins::DesignDocumentationTab* tab)
{
    auto* view = tab->findChild<QWebEngineView*>();
    return view ? view->url().toLocalFile() : QString();
}

inline QString noDocumentationPage()
{
    return Plugins::DocumentationTemplates::noDocumentationPagePath();
}

} // namespace DocsTest
