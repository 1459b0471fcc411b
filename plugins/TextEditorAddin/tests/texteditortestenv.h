#pragma once

// A session folder for the local settings, the shared code editor settings
// registered under "Text Editor", and a script that answers file questions.

#include "../qscicodeeditorsettings.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QSettings>

namespace TextEditorTests {

struct Environment
{
    TestSupport::TemporaryFolder session;
    Editing::QSciCodeEditorSettings* settings = nullptr;

    void setUp()
    {
        CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
        settings = new Editing::QSciCodeEditorSettings(qApp);
        TervalonCore::EditorManager::instance()->registerEditorSettingsStorage(QStringLiteral("Text Editor"), settings);
    }

    static QString settingsPath() { return TervalonCore::DesignManager::instance()->localSettingsPath(); }
};

} // namespace TextEditorTests
