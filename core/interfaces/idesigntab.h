#pragma once

#include <corvexacore/iobjectbase.h>

#include <QString>

class QWidget;

namespace TervalonCore {
namespace Interfaces {

class IDesign;

// A tab that a plug-in adds to the design widget for the active design.
class IDesignTab : public virtual Core::Interfaces::IObjectBase
{
public:
    ~IDesignTab() override = default;

    virtual QWidget* tabWidget() = 0;
    virtual QString tabText() const = 0;
    // The text of the tab this one wants to stand before; empty for no preference.
    virtual QString tabBefore() const { return QString(); }
    virtual void setDesign(IDesign* design, bool force) = 0;
    virtual IDesign* design() const = 0;
    virtual void refreshForDesignState(bool busy, bool read_only) = 0;
    virtual void setDesignWidgetName(const QString& name) = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignTab, "com.Core.Interfaces.IDesignTab/1.0")
