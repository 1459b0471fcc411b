#pragma once

#include "designitemsmodelsupport.h"
#include "designitemswidget.h"
#include "tervaloncore_global.h"

#include <QFileIconProvider>
#include <QPointer>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// What the tree and the table of a design's items both know of the view
// that shows them: the design, the view's name, the view extensions, how
// paths are shown, the display detail and the colouring of items.
class TERVALONCORE_EXPORT DesignItemsModelFields
{
public:
    virtual ~DesignItemsModelFields();

    void setPerformanceMode(int mode) { performanceMode_ = mode; }
    int performanceMode() const { return performanceMode_; }
    void setDisplayColoringOption(DesignItemsWidget::ItemColoringOptions option) { displayColoringOption_ = option; }
    DesignItemsWidget::ItemColoringOptions displayColoringOption() const { return displayColoringOption_; }

    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    bool loadExtensions = true;
    QString designWidgetName;
    QString filePathDisplay;
    QFileIconProvider iconProvider;
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    int performanceMode_ = 0;
    DesignItemsWidget::ItemColoringOptions displayColoringOption_ = DesignItemsWidget::CheckExistsCaseSensitive;

protected:
    DesignItemsModelFields();

    // The fields as the shared row data takes them.
    DesignItemsModelSupport::ModelState modelState(bool tree) const;
};

} // namespace TervalonCore
