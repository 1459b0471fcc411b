#include "browsermode.h"

#include "browser.h"
#include <appcore/browsermodesettings.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QVBoxLayout>

namespace TervalonCore {

namespace {

// Plug-ins find the mode by this name (see the class comment).
const int browserModeTypeId = qRegisterMetaType<BrowserMode*>("TervalonCore::BrowserMode*");

} // namespace

BrowserMode::BrowserMode(const QString& name, const QUrl& url, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_name(name)
{
    m_browser = new Browser(QUrl());
    m_browser->loadUrl(url);
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->show();
}

BrowserMode::~BrowserMode() = default;

bool BrowserMode::setModeIcon(QIcon icon)
{
    m_icon = icon;
    return true;
}

QList<BrowserMode*> BrowserMode::createActiveModes(const QString& settingsPath)
{
    QList<BrowserMode*> modes;
    const BrowserModeSettings settings = BrowserModeSettings::read(settingsPath);
    for (auto it = settings.customModes.cbegin(); it != settings.customModes.cend(); ++it) {
        if (!settings.activeModes.contains(it.key()))
            continue;
        auto* mode = new BrowserMode(it.key(), QUrl(it.value().toString()));
        mode->setModeIcon(QIcon(QStringLiteral(":/icons/browser_mode_48x48.png")));
        Core::CorvexaCoreApplication::objectManager()->registerObject(mode);
        modes.append(mode);
    }
    return modes;
}

} // namespace TervalonCore
