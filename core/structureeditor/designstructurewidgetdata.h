#pragma once

#include "fileassociationdetailwidget.h"

#include <structureeditor/itemgroupingdetailwidget.h>
#include <widgets/mimetypeviewer.h>

#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/objectdynamicpropertybrowser.h>
#include <corvexagui/objectpropertybrowser.h>
#include <corvexagui/observerwidget.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QPointer>

class QAction;

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class DesignNode;
class DesignStructure;
class DesignTarget;
class FileAssociation;
class ItemGrouping;

// The state of a DesignStructureWidget. Its widgets live here by value, so
// they leave the page before the page's own children are deleted.
struct DesignStructureWidgetData
{
    DesignStructureWidgetData();

    Marrowkit::DetailsWidget detailsDesignTargets;
    Marrowkit::DetailsWidget detailsDefaults;
    Marrowkit::DetailsWidget detailsNodes;
    Marrowkit::DetailsWidget detailsWorkingFolderStructure;
    Marrowkit::DetailsWidget detailsVersionControlIgnoreList;
    Marrowkit::DetailsWidget detailsIgnoreList;
    Marrowkit::DetailsWidget detailsItemGroupings;
    Marrowkit::DetailsWidget detailsGeneralInformation;
    Marrowkit::DetailsWidget detailsProperties;
    Marrowkit::DetailsWidget detailsPublisher;
    MimeTypeViewer mimeTypeViewer;
    CoreGui::ObserverWidget targetsList;
    CoreGui::ObserverWidget structureTree;
    QAction* removeAction = nullptr;
    CoreGui::ObserverWidget groupingsList;
    FileAssociationDetailWidget associationDetails;
    ItemGroupingDetailWidget groupingDetails;
    CoreGui::ObjectDynamicPropertyBrowser structureProperties;
    QPointer<DesignStructure> structure;
    QPointer<FileAssociation> selectedAssociation;
    QPointer<DesignTarget> selectedTarget;
    QPointer<DesignNode> selectedNode;
    QPointer<ItemGrouping> selectedGrouping;
    CoreGui::ObjectPropertyBrowser nodeDisplayBrowser;
    CoreGui::ObjectDynamicPropertyBrowser nodePropertiesBrowser;
    CoreGui::CodeEditorWidget overviewView;
    CoreGui::CodeEditorWidget ignoreListView;
    QPointer<CoreGui::TreeNode> extensionTree;
    bool readOnly = false;
    bool updating = false;
    QMetaObject::Connection refreshConnection;
};

} // namespace TervalonCore
