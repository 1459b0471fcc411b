#include "buildmanagerlink.h"

#include <QCoreApplication>

namespace BuildBase {
namespace BuildManagerLink {

bool isAvailable()
{
    return false;
}

QString unavailableReason()
{
    return QCoreApplication::translate("BuildBase",
                                       "The build manager (custom configurations, templates and build steps "
                                       "of the providers) is not part of this program yet.");
}

QStringList customConfigurationNames()
{
    return QStringList();
}

TervalonCore::BuildConfiguration* customConfiguration(const QString&)
{
    return nullptr;
}

bool addCustomConfiguration(TervalonCore::BuildConfiguration*, QString* error)
{
    if (error)
        *error = unavailableReason();
    return false;
}

CoreGui::TreeNode* customConfigurationObserver()
{
    return nullptr;
}

bool saveCustomConfigurations(QString* error)
{
    if (error)
        *error = unavailableReason();
    return false;
}

QStringList templateNames(TervalonCore::Interfaces::IDesign*)
{
    return QStringList();
}

TervalonCore::BuildConfiguration* templateConfiguration(const QString&)
{
    return nullptr;
}

TervalonCore::BuildConfiguration* parseConfigurationFromFile(const QString&, const QString&,
                                                             Core::Interfaces::ITask*)
{
    return nullptr;
}

QList<QPair<QString, QString>> importFormats(TervalonCore::Interfaces::IDesign*)
{
    return QList<QPair<QString, QString>>();
}

QStringList stepNames(int, const QString&)
{
    return QStringList();
}

Core::CorvexaCategory stepCategory(const QString&)
{
    return Core::CorvexaCategory();
}

QIcon stepIcon(const QString&)
{
    return QIcon();
}

TervalonCore::Interfaces::BuildStep* createStep(const QString&)
{
    return nullptr;
}

} // namespace BuildManagerLink
} // namespace BuildBase
