#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace TervalonCore {

class BuildConfiguration;

namespace Interfaces {

// Deploys build configurations somewhere else (a build server): offers its
// actions for the configuration made active here.
class IBuildConfigurationDeployer
{
public:
    virtual ~IBuildConfigurationDeployer() = default;

    virtual void setActiveBuildConfig(BuildConfiguration* configuration) = 0;
    virtual BuildConfiguration* activeBuildConfig() const = 0;
    virtual QList<QAction*> deploymentActions() const { return QList<QAction*>(); }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IBuildConfigurationDeployer,
                    "com.Core.Interfaces.IBuildConfigurationDeployer/1.0")
