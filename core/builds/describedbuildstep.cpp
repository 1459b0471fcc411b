#include "describedbuildstep.h"

namespace TervalonCore {

Core::InstanceFactoryInfo BuildStepDescriptor::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), factoryTag);
}

DescribedBuildStep::DescribedBuildStep(const BuildStepDescriptor& descriptor, QObject* parent)
    : BuildStep(parent)
    , m_descriptor(descriptor)
{
    setObjectName(m_descriptor.name);
}

DescribedBuildStep::~DescribedBuildStep() = default;

Core::InstanceFactoryInfo DescribedBuildStep::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = m_descriptor.instanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

} // namespace TervalonCore
