#pragma once

// Temporary designs for the add-items tests: a structure that puts VHDL files
// in "hdl", notes in "docs", "*.esc" files in a node whose path climbs out of
// the working folder, ignores "*.bak" and "ignored_*", and a second structure
// that allows the same file twice.

#include <additems/designadditemswidget.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace AddItemsTests {

using namespace TervalonCore;

using Mode = DesignAddItemsWidget::WidgetMode;

inline void registerStructure(const QString& id, bool duplicates)
{
    if (DesignStructureManager::instance()->designStructureWithID(id))
        return;
    DesignStructure* s = TestSupport::newStructure(
        id,
        {{"HDL", "hdl"}, {"Docs", "docs"}, {"Escape", "../escape"}, {"Other", "other"}, {"Generated", "ignored_gen"}},
        {{"text/x-additems-vhdl", "VHDL", "HDL"},
         {"text/x-additems-notes", "Notes", "Docs"},
         {"text/x-additems-escape", "Escape", "Escape"}});
    s->setIgnoreList(QStringLiteral("*.bak ignored_*"));
    s->setAllowDuplicatedFiles(duplicates);
    DesignStructureManager::instance()->registerDesignStructure(s, id);
}

// Once per test program: session folder, mime types and the structures.
inline void setUpEnvironment(const QString& session)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
        TestSupport::fixturesPath(QStringLiteral("additems_types.xml")));
    registerStructure(QStringLiteral("additems.main"), false);
    registerStructure(QStringLiteral("additems.dups"), true);
}

// A design at version 1.2 whose working folder is <folder>/wf (made when
// physical), with helpers to write files below the folder.
struct TestDesign
{
    explicit TestDesign(const TestSupport::TemporaryFolder& folder,
                        const QString& structure = QStringLiteral("additems.main"), bool physical = true)
        : root(folder.path())
        , design(std::make_unique<Design>(QStringLiteral("adding"), structure))
    {
        design->setVersion(1, 2);
        design->setWorkingFolderPath(path(QStringLiteral("wf")), physical, Interfaces::IDesign::UseFolderAsIs, false);
    }

    QString path(const QString& relative) const { return QDir::cleanPath(root + QLatin1Char('/') + relative); }
    QString wf(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? path(QStringLiteral("wf")) : path(QStringLiteral("wf/") + relative);
    }

    QString write(const QString& relative, const QByteArray& content = QByteArray("x")) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return target;
    }

    DesignFile* addFile(const QString& relative, const QByteArray& content = QByteArray("x"))
    {
        return design->addDesignFile(write(relative, content));
    }

    QString root;
    std::unique_ptr<Design> design;
};

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace AddItemsTests
