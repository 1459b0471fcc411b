#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/treenode.h>

namespace TervalonCore {

// The tree of the session's open designs: it owns every design that is open,
// names them in the views and tracks which of them are active.
class TERVALONCORE_EXPORT OpenDesignsObserver : public CoreGui::TreeNode
{
    Q_OBJECT

public:
    explicit OpenDesignsObserver(QObject* parent = nullptr);
};

} // namespace TervalonCore
