#pragma once

#include "buildbase_global.h"

#include <corvexacore/corvexacategory.h>

#include <QIcon>
#include <QStringList>

namespace CoreGui {
class TreeNode;
}
namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core
namespace TervalonCore {
class BuildConfiguration;
namespace Interfaces {
class BuildStep;
class IDesign;
} // namespace Interfaces
} // namespace TervalonCore

namespace BuildBase {

// What build management asks of the build manager: the user's custom
// configurations, the providers' templates and steps, and configuration
// files, in one place.
namespace BuildManagerLink {

BUILDBASE_EXPORT bool isAvailable();
BUILDBASE_EXPORT QString unavailableReason();

BUILDBASE_EXPORT QStringList customConfigurationNames();
BUILDBASE_EXPORT TervalonCore::BuildConfiguration* customConfiguration(const QString& name);
BUILDBASE_EXPORT bool addCustomConfiguration(TervalonCore::BuildConfiguration* configuration, QString* error);
BUILDBASE_EXPORT CoreGui::TreeNode* customConfigurationObserver();
BUILDBASE_EXPORT bool saveCustomConfigurations(QString* error);

BUILDBASE_EXPORT QStringList templateNames(TervalonCore::Interfaces::IDesign* design);
BUILDBASE_EXPORT TervalonCore::BuildConfiguration* templateConfiguration(const QString& name);
BUILDBASE_EXPORT TervalonCore::BuildConfiguration* parseConfigurationFromFile(const QString& path,
                                                                              const QString& description,
                                                                              Core::Interfaces::ITask* task);

// (format key, description) of every configuration file format that can be
// imported into the design (or into the custom set without a design).
BUILDBASE_EXPORT QList<QPair<QString, QString>> importFormats(TervalonCore::Interfaces::IDesign* design);

BUILDBASE_EXPORT QStringList stepNames(int step_types, const QString& configuration_id);
BUILDBASE_EXPORT Core::CorvexaCategory stepCategory(const QString& name);
BUILDBASE_EXPORT QIcon stepIcon(const QString& name);
BUILDBASE_EXPORT TervalonCore::Interfaces::BuildStep* createStep(const QString& name);

} // namespace BuildManagerLink
} // namespace BuildBase
