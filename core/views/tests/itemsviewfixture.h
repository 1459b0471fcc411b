#pragma once

// A real design on disk for the items view tests: a structure whose VHDL
// files go to HDL (working folder "hdl/<category>") and notes to Docs, a
// working folder with files in it, and a view extension in the object pool
// that offers filters, role data and a context action.

#include <designs/design.h>
#include <interfaces/idesignviewextensions.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/desktopopens.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QColor>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace ViewTests {

using namespace TervalonCore;

// Item filters by suffix, a node filter for "Docs", a background colour for
// files called "ext.vhd" and a decoration for the "Docs" node.
class FakeViewExtension : public QObject, public Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    QStringList designItemFilters(Interfaces::IDesign*) const override
    {
        return {QStringLiteral("VHDL Files"), QStringLiteral("Notes Files")};
    }
    QStringList designFileNodeFilters(Interfaces::IDesign*) const override { return {QStringLiteral("Docs Node")}; }
    bool filterLinkedItem(const QString& name, AbstractDesignLinkedItem* item, Interfaces::IDesign*) const override
    {
        if (name == QLatin1String("VHDL Files"))
            return item->actualFilePath().endsWith(QLatin1String(".vhd"), Qt::CaseInsensitive);
        if (name == QLatin1String("Notes Files"))
            return item->actualFilePath().endsWith(QLatin1String(".notes"));
        return false;
    }
    bool filterDesignFileNode(const QString& name, CoreGui::TreeNode* node, Interfaces::IDesign*) const override
    {
        return name == QLatin1String("Docs Node") && node->objectName() == QLatin1String("Docs");
    }
    bool defaultFilterState(const QString& name) const override { return name == QLatin1String("VHDL Files"); }
    QString filterDescription(const QString& name) const override { return name + QStringLiteral(" filter"); }
    QVariant customItemRoleData(int role, CoreGui::TreeFileItem* item, const QString&) override
    {
        if (role == Qt::BackgroundRole && item->fileName() == QLatin1String("ext.vhd"))
            return QColor(Qt::yellow);
        return QVariant();
    }
    QVariant customDesignFileNodeRoleData(int role, const QString& node, DesignIdParameters, const QString&) override
    {
        if (node == QLatin1String("Docs") && (role == Qt::DecorationRole || role == Qt::DisplayRole))
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("extension name")) : QVariant(QColor(Qt::red));
        return QVariant();
    }
    QList<QAction*> contextMenuActions(CoreGui::TreeFileItem*, const QString&) override { return {&action}; }
    void refreshForDesignState(bool busy, bool read_only) override
    {
        ++stateCalls;
        lastBusy = busy;
        lastReadOnly = read_only;
    }

    QAction action{QStringLiteral("Extension Action")};
    int stateCalls = 0;
    bool lastBusy = false;
    bool lastReadOnly = false;
};

// Catches what the desktop is asked to open, by either road.
using UrlCatcher = TestSupport::DesktopOpens;

inline FakeViewExtension* viewExtension()
{
    static FakeViewExtension* extension = nullptr;
    if (!extension) {
        extension = new FakeViewExtension;
        Core::CorvexaCoreApplication::objectManager()->registerObject(extension);
    }
    return extension;
}

// Once per test program: session folder, mime types, structure, extension.
inline void setUpEnvironment(const QString& session)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(TestSupport::fixturesPath("views_types.xml"));
    viewExtension();
    if (DesignStructureManager::instance()->designStructureWithID(QStringLiteral("views.main")))
        return;
    DesignStructure* s = TestSupport::newStructure(
        QStringLiteral("views.main"), {{"HDL", "hdl/%{FILE_CATEGORY}"}, {"Docs", "docs"}, {"Other", "other"}},
        {{"text/x-views-vhdl", "Sources::VHDL", "HDL"}, {"text/x-views-notes", "Notes", "Docs"}});
    s->setSupportsTopLevelSourceFile(true);
    s->hasAssociationForMimeType(QStringLiteral("text/x-views-vhdl"))->setSupportedTopLevelFile(true);
    DesignStructureManager::instance()->registerDesignStructure(s, QStringLiteral("views.main"));
}

inline void setLowerCasePaths(bool on)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/create_lower_case_working_paths"), on);
}

// A design in folder/wf with files at the given paths relative to folder
// (written first unless the name starts with "missing").
struct TestDesign
{
    explicit TestDesign(const TestSupport::TemporaryFolder& folder, const QString& structure = QStringLiteral("views.main"))
        : root(folder.path())
        , design(std::make_unique<Design>(QStringLiteral("viewed"), structure))
    {
        design->setWorkingFolderPath(folder.filePath(QStringLiteral("wf")), true, Interfaces::IDesign::UseFolderAsIs,
                                     false);
    }

    DesignFile* add(const QString& relative, const QByteArray& content = QByteArray("x"))
    {
        const QString path = root + QLatin1Char('/') + relative;
        if (!QFileInfo(relative).fileName().startsWith(QLatin1String("missing"))) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(content);
        }
        return design->addDesignFile(path);
    }

    QString path(const QString& relative) const { return QDir::toNativeSeparators(root + QLatin1Char('/') + relative); }

    QString root;
    std::unique_ptr<Design> design;
};

} // namespace ViewTests
