#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QWizard>

namespace TervalonCore {

namespace Interfaces {
class IConfigurationWizardPage;
}

// The configuration wizard: a plain QWizard whose middle pages come from the
// plug-ins. initialize() appends the pages of every page provider of the
// object pool in the order of their ids, so pages its caller adds before and
// after it frame them. Closing it never ends the application.
class TERVALONCORE_EXPORT ConfigurationWizard : public QWizard
{
    Q_OBJECT

public:
    explicit ConfigurationWizard(QWidget* parent = nullptr);
    ~ConfigurationWizard() override;

    void initialize();
    // The providers found by initialize(), in pool order; not owned.
    QList<Interfaces::IConfigurationWizardPage*> pageProviders() const { return m_providers; }

private:
    QList<Interfaces::IConfigurationWizardPage*> m_providers;
};

} // namespace TervalonCore
