#pragma once

#include <structures/designnode.h>

#include <structures/fileassociation.h>

#include <corvexacore/corvexacategory.h>

#include <QPointer>
#include <QString>

namespace TervalonCore {

// The state of a design file shared by its source files: its own copy of its
// category and the cached answers of its structure.
struct DesignFileData
{
    Core::CorvexaCategory ownCategory;
    QPointer<FileAssociation> association;
    bool associationCached = false;
    QString mimeTypeName;
    QString workingFolderPath;
    QPointer<DesignNode> designNode;
};

} // namespace TervalonCore
