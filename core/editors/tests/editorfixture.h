#pragma once

// The environment of the editor hosting tests: a session folder, the test
// mime types, a main window with its mode manager, and two fake providers in
// the object pool (text editors first, then a binary and a "Fancy" editor).

#include "fakeeditors.h"

#include <editors/editingmode.h>
#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

namespace EditorTests {

struct Environment
{
    TestSupport::TemporaryFolder session;
    CoreGui::CorvexaMainWindow* window = nullptr;
    FakeProvider* text = nullptr;
    FakeProvider* other = nullptr;

    // Once per test program, before the editor manager initialises.
    void setUp(int init_flags = EditorManager::InitAll)
    {
        CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
        settings.sync();
        DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
            TestSupport::fixturesPath(QStringLiteral("editor_types.xml")));
        window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
        CoreGui::CorvexaApplication::setMainWindow(window);
        text = new FakeProvider({{QStringLiteral("text/plain"), {QStringLiteral("Text Editor")}},
                                 {QStringLiteral("text/x-fake-base"), {QStringLiteral("Text Editor")}},
                                 {QStringLiteral("text/x-fake-derived"), {QStringLiteral("Text Editor")}},
                                 {QStringLiteral("text/x-fake-tie"), {QStringLiteral("Text Editor")}}},
                                {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
        other = new FakeProvider({{QStringLiteral("text/plain"), {QStringLiteral("Binary Editor")}},
                                  {QStringLiteral("text/x-fake-base"),
                                   {QStringLiteral("Binary Editor"), QStringLiteral("Fancy Editor")}},
                                  {QStringLiteral("text/x-fake-tie"), {QStringLiteral("Fancy Editor")}},
                                  {QStringLiteral("application/x-fake-blob"), {QStringLiteral("Binary Editor")}}},
                                 {{QStringLiteral("application/octet-stream"), QStringLiteral("Binary Editor"), 0},
                                  {QStringLiteral("text/x-fake-alias"), QStringLiteral("Fancy Editor"), 60},
                                  {QStringLiteral("text/x-fake-tie"), QStringLiteral("Fancy Editor"), 50},
                                  {QStringLiteral("inode/x-fake-none"), QStringLiteral("Binary Editor"), -1}});
        Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
        pool->registerObject(text);
        pool->registerObject(other);
        EditorManager::instance()->initialize(init_flags);
        window->modeManager()->refreshModeList();
        window->modeManager()->initialize();
    }

    void tearDown()
    {
        EditorManager::instance()->editingModeCloseAllEditors();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void setEditingSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Editing"));
        settings.setValue(key, value);
    }

    static int activeModeId()
    {
        auto window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
        return window && window->modeManager() ? window->modeManager()->activeModeID() : -1;
    }

    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace EditorTests
