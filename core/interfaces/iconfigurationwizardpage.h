#pragma once

#include <corvexacore/iobjectbase.h>

#include <QMap>
#include <QtPlugin>

class QWizardPage;

namespace TervalonCore {
namespace Interfaces {

// Published in the object pool by whoever contributes pages to the first-run
// configuration wizard. The wizard shows the pages of every provider in
// ascending order of their ids and takes them over as its children.
class IConfigurationWizardPage : virtual public Core::Interfaces::IObjectBase
{
public:
    ~IConfigurationWizardPage() override = default;
    virtual QMap<int, QWizardPage*> wizardPages() const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IConfigurationWizardPage,
    "com.Core.Interfaces.IConfigurationWizardPage/1.0")
