#pragma once

#include "tervaloncore_global.h"

#include <QtPlugin>

class QString;
class QWidget;

namespace TervalonCore {
namespace Interfaces {

class IDesign;

// The Editing mode's "Design Sources" side widget: a design's editable
// source files, with the one being edited selected. The design views
// implement it.
class TERVALONCORE_EXPORT IDesignSourcesWidget
{
public:
    virtual ~IDesignSourcesWidget() = default;

    // A new side widget without a design; the caller owns it.
    static QWidget* create();

    virtual IDesign* design() const = 0;
    virtual void setDesign(IDesign* design) = 0;
    virtual void selectSourceItem(const QString& file_path) = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignSourcesWidget,
                    "com.TervalonCore.Interfaces.IDesignSourcesWidget/1.0")
