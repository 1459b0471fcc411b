#include "texteditoraddinplugin.h"

#include "configpagetexteditor.h"

#include "qscicodeeditorsettings.h"
#include "texteditor.h"
#include "texteditorprovider.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>

#include <QCoreApplication>

namespace Editing {

TextEditorAddinPlugin::TextEditorAddinPlugin() : m_provider(std::make_unique<TextEditorProvider>())
{
    setObjectName(pluginName());
}

// The plug-in object may outlive the application object; its page is a
// widget and goes with the application.
TextEditorAddinPlugin::~TextEditorAddinPlugin()
{
    if (QCoreApplication::instance())
        delete m_page;
}

bool TextEditorAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    pool->registerObject(m_provider.get(), Core::CorvexaCategory(QString()));
    m_settings = new QSciCodeEditorSettings(this);
    TervalonCore::EditorManager::instance()->registerEditorSettingsStorage(QStringLiteral("Text Editor"), m_settings);
    m_page = new CoreGui::DeferredConfigPage(ConfigPageTextEditor::description(), [] { return new ConfigPageTextEditor; });
    connect(qApp, &QCoreApplication::aboutToQuit, m_page, &QObject::deleteLater);
    pool->registerObject(m_page, Core::CorvexaCategory(QString()));
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &TextEditor::factory, Core::FactoryItemID(TextEditor::staticInstanceFactoryInfo().factoryTag()));
    return true;
}

} // namespace Editing
