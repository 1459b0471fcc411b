#pragma once

#include "designstructure.h"

#include <corvexagui/treenode.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace TervalonCore {

// Every object of a tree below its root, each parent before its children.
QList<QObject*> designNodeTreeObjects(const Core::Observer* root);

// Whether working folder paths that structures make are lowered to lower
// case (the design manager's setting).
bool lowerCaseWorkingPaths();

// The private record of a DesignStructure: its four trees and its settings.
struct DesignStructureData
{
    DesignStructureData();
    ~DesignStructureData();

    CoreGui::TreeNode* fileAssociations;
    CoreGui::TreeNode* designTargets;
    CoreGui::TreeNode* designNodes;
    CoreGui::TreeNode* itemGroupings;
    QString ignoreList;
    QString absoluteFilePath;
    QString description;
    int versionNumber = 1;
    QString hostName;
    bool modified = false;
    QString designFolderWorkingFolderPath;
    QString unassignedNode;
    QString structureName;
    QString identifier;
    QString origin;
    QString defaultDesignRepository = QStringLiteral("%{DESIGNS_PATH}/General");
    bool supportsTopLevelSourceFile = false;
    QStringList linkedDesignTypes;
    // The plug-ins' view extensions; guarded, since a plug-in object may go first.
    QList<QPointer<QObject>> viewExtensions;
    bool beingDeleted = false;
    bool allowDuplicatedFiles = false;
    bool locked = false;
    QString extensionOf;
    bool extensionEnabled = true;
    bool useExtensionsInMapping = true;
    DesignStructure::DatabaseExtensibility extensibility = DesignStructure::Extendible;
    QString publisherName;
    QString publisherCompany;
    QString publisherCopyright;
    QString publisherLicense;
    QString publisherWebsite;
    QString publisherContact;
    QString publisherMoreInfo;
};

} // namespace TervalonCore
