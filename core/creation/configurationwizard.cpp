#include "configurationwizard.h"

#include <interfaces/iconfigurationwizardpage.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QGuiApplication>
#include <QScreen>

#include <map>

namespace TervalonCore {

namespace {

const char kPageProviderId[] = "com.Core.Interfaces.IConfigurationWizardPage/1.0";

} // namespace

ConfigurationWizard::ConfigurationWizard(QWidget* parent)
    : QWizard(parent)
{
    resize(550, 500);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_QuitOnClose, false);
}

ConfigurationWizard::~ConfigurationWizard() = default;

void ConfigurationWizard::initialize()
{
    // Pages sharing an id: those of a provider found later stand first, a
    // provider's own pages keep their order.
    std::map<int, QList<QWizardPage*>> merged;
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QLatin1String(kPageProviderId))) {
        auto* provider = object ? qobject_cast<Interfaces::IConfigurationWizardPage*>(object) : nullptr;
        if (!provider)
            continue;
        m_providers.append(provider);
        const QMap<int, QWizardPage*> pages = provider->wizardPages();
        for (auto it = pages.constEnd(); it != pages.constBegin();) {
            --it;
            if (it.value())
                merged[it.key()].prepend(it.value());
        }
    }
    for (const auto& entry : merged) {
        for (QWizardPage* page : entry.second)
            addPage(page);
    }
}

} // namespace TervalonCore
