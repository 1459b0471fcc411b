#pragma once

#include "corvexa_global.h"

#include <QIcon>
#include <QString>

namespace CoreGui {

// An icon of an image file that is read when the icon is first drawn or
// asked for a pixmap or its sizes, not when it is made. Objects that carry an
// icon for views (tree nodes, actions) are made in programs that show no
// window too; an icon read at once would load the image format plug-ins
// there for nothing.
CORVEXA_EXPORT QIcon lazyIcon(const QString& fileName);

// The folder icon of the file views, for models whose nodes stand for folders.
CORVEXA_EXPORT QIcon folderIcon();

} // namespace CoreGui
