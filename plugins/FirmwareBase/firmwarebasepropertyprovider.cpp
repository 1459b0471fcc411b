/*
 * Builds the one property offered for structure nodes, a Bool. Its name is taken from
 * FirmwareDesignManager, so the name offered to the user and the name that the manager publishes
 * cannot drift apart.
 */
#include "firmwarebasepropertyprovider.h"

#include "firmwaredesignmanager.h"

namespace FirmwareBase {

FirmwareBasePropertyProvider::FirmwareBasePropertyProvider(QObject* parent)
    : QObject(parent)
{
}

QList<Core::PropertySpecification> FirmwareBasePropertyProvider::availableProperties() const
{
    Core::PropertySpecification node;
    node.setPropertyName(FirmwareDesignManager::nodeCoreSearchPathProperty());
    node.setClassName(QStringLiteral("TervalonCore::DesignNode"));
    node.setDescription(tr("Firmware build configurations will search for cores in the working folder path of this "
                           "node when this property is set to true on the node."));
    node.setType(QMetaType::Bool);
    return {node};
}

} // namespace FirmwareBase
