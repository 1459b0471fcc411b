#pragma once

#include "buildstep.h"

#include <interfaces/ilinkedextension.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iobjectbase.h>

#include <QIcon>
#include <QStringList>

namespace TervalonCore {
namespace Interfaces {

// Offers build steps by name for the step lists of a configuration; the
// filter names the configuration being edited. Found in the object pool.
class IBuildStepProvider : public virtual Core::Interfaces::IObjectBase, public virtual ILinkedExtension
{
public:
    ~IBuildStepProvider() override = default;

    virtual QStringList providedBuildSteps(BuildStep::StepTypeFlags types, const QString& filter) const = 0;
    // A new step without parent, owned by the caller; null for names the
    // provider does not make.
    virtual BuildStep* buildStep(const QString& name) const = 0;
    virtual QIcon buildStepIcon(const QString&) const { return QIcon(); }
    virtual Core::CorvexaCategory buildStepCategory(const QString&) const
    {
        return Core::CorvexaCategory(QString());
    }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IBuildStepProvider, "com.Core.Interfaces.IBuildStepProvider/1.0")
