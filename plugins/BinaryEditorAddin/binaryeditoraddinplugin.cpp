/*
 * Publishes the binary editor to the application: provider, settings, settings page and project
 * file factory. initialize() registers them in turn, and the settings go in under the same name
 * that the BinaryEditor constructor looks up.
 */
#include "binaryeditoraddinplugin.h"

#include "configpagebinaryeditor.h"

#include "binaryeditor.h"
#include "binaryeditorprovider.h"
#include "binaryeditorsettings.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>

#include <QCoreApplication>

namespace Editing {

BinaryEditorAddinPlugin::BinaryEditorAddinPlugin() : m_provider(std::make_unique<BinaryEditorProvider>())
{
    setObjectName(pluginName());
}

// The plug-in object may outlive the application object; its page is a
// widget and goes with the application.
BinaryEditorAddinPlugin::~BinaryEditorAddinPlugin()
{
    // The page may already be gone after aboutToQuit; the QPointer is then null and delete does
    // nothing.
    if (QCoreApplication::instance())
        delete m_page;
}

bool BinaryEditorAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    pool->registerObject(m_provider.get(), Core::CorvexaCategory(QString()));
    m_settings = new BinaryEditorSettings(this);
    // An editor built before this line would find no settings, and it does not look again later.
    TervalonCore::EditorManager::instance()->registerEditorSettingsStorage(QStringLiteral("Binary Editor"), m_settings);
    m_page = new CoreGui::DeferredConfigPage(ConfigPageBinaryEditor::description(), [] { return new ConfigPageBinaryEditor; });
    connect(qApp, &QCoreApplication::aboutToQuit, m_page, &QObject::deleteLater);
    pool->registerObject(m_page, Core::CorvexaCategory(QString()));
    // The tag comes from BinaryEditor itself, so it equals the one its instances report.
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &BinaryEditor::factory, Core::FactoryItemID(BinaryEditor::staticInstanceFactoryInfo().factoryTag()));
    return true;
}

} // namespace Editing
