#pragma once

// What the tree and table models of a design's items share: how a design
// file or folder is shown in the name column, its type and its description.

#include "designitemswidget.h"
#include "tervaloncore_global.h"

#include <QFileIconProvider>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QObject;

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class AbstractDesignLinkedItem;
class DesignFile;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// Exported: the items models are a template whose code may be compiled
// outside the library.
namespace DesignItemsModelSupport {

// The settings both models carry, read by the shared code below.
struct ModelState
{
    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    QString designWidgetName;
    QString filePathDisplay;
    QFileIconProvider* iconProvider = nullptr;
    int performanceMode = 0;
    DesignItemsWidget::ItemColoringOptions coloring = DesignItemsWidget::CheckExistsCaseSensitive;
    bool tree = true;
};

TERVALONCORE_EXPORT QList<Interfaces::IDesignViewExtensions*> collectViewExtensions();
TERVALONCORE_EXPORT QString readFilePathDisplay();

TERVALONCORE_EXPORT QString fileDescription(DesignFile* file);
// The name column of a design file or folder; invalid for what the models
// leave to the framework.
TERVALONCORE_EXPORT QVariant linkedItemData(const ModelState& state, AbstractDesignLinkedItem* item, int role);
// The name column of a structure node; invalid when the framework answers.
TERVALONCORE_EXPORT QVariant nodeData(const ModelState& state, CoreGui::TreeNode* node, Interfaces::IDesign* design, int role);
// The description column.
TERVALONCORE_EXPORT QVariant descriptionData(QObject* obj);
// Stores a new description; false when nothing changed.
TERVALONCORE_EXPORT bool setDescription(QObject* obj, const QVariant& value, bool allow_empty);

} // namespace DesignItemsModelSupport
} // namespace TervalonCore
