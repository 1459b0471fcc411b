#include "designitemsmodelfields.h"

namespace TervalonCore {

DesignItemsModelFields::DesignItemsModelFields()
    : viewExtensions(DesignItemsModelSupport::collectViewExtensions())
    , filePathDisplay(DesignItemsModelSupport::readFilePathDisplay())
{
}

DesignItemsModelFields::~DesignItemsModelFields() = default;

DesignItemsModelSupport::ModelState DesignItemsModelFields::modelState(bool tree) const
{
    DesignItemsModelSupport::ModelState state;
    state.viewExtensions = viewExtensions;
    state.designWidgetName = designWidgetName;
    state.filePathDisplay = filePathDisplay;
    state.iconProvider = const_cast<QFileIconProvider*>(&iconProvider);
    state.performanceMode = performanceMode_;
    state.coloring = displayColoringOption_;
    state.tree = tree;
    return state;
}

} // namespace TervalonCore
