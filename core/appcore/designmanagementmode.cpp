/*
 * Presents the design manager as a workbench mode: the page comes from the manager, and the one
 * piece of state kept here is whether initializeMode() has run.
 */
#include "designmanagementmode.h"

#include <manager/designmanager.h>

#include <QWidget>

namespace TervalonCore {

struct DesignManagementMode::Data
{
    bool initialized = false;
};

DesignManagementMode::DesignManagementMode(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(tr("Open Designs Mode"));
}

DesignManagementMode::~DesignManagementMode()
{
    delete d;
}

QWidget* DesignManagementMode::modeWidget()
{
    if (QWidget* widget = DesignManager::instance()->managementWidget())
        return widget;
    // This placeholder has no parent, so it belongs to whoever receives it, and a further call
    // while the manager has no widget creates another.
    return new QWidget;
}

void DesignManagementMode::initializeMode()
{
    if (d->initialized)
        return;
    DesignManager::instance()->initialize(Interfaces::IDesignManager::InitFlags(
        Interfaces::IDesignManager::InitWidgets | Interfaces::IDesignManager::InitActions
        | Interfaces::IDesignManager::InitRecentDesigns));
    // Set after the call, so isInitialized() turns true only once initialize() has returned.
    d->initialized = true;
}

QIcon DesignManagementMode::modeIcon() const
{
    return QIcon(QStringLiteral(":/icons/mode_designs_64x64.png"));
}

QString DesignManagementMode::modeName() const
{
    return tr("Designs");
}

QString DesignManagementMode::contextString() const
{
    return QStringLiteral("Context.DesignManagementMode");
}

bool DesignManagementMode::isInitialized() const
{
    return d->initialized;
}

} // namespace TervalonCore
