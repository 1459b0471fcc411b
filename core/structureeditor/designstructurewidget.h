/*
 * Declares a page that keeps its widgets and its working state behind two pointers and talks to
 * the structure through slots. setDesignStructure() binds a structure and runs
 * updateStructureInformation(), which loads the fields, applies the read-only rules and rebuilds
 * the tree. From then on signals go both ways: edits in the widgets call setters of the structure,
 * and its change signals lead back to a reload. Slots that write a field being typed in pause that
 * way back with disconnectRefresh() and connectRefresh().
 */
#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/observer.h>

#include <QList>
#include <QMetaObject>
#include <QWidget>

class QListWidgetItem;

namespace Ui {
class DesignStructureWidget;
}

namespace TervalonCore {

class DesignStructure;
// Defined in its own header, so that code including this one does not depend on the embedded
// widgets.
struct DesignStructureWidgetData;

// The editor page of one design structure: general information, the node tree
// with its file associations, targets, item groupings, ignore lists and the
// generated overviews. Every edit goes straight into the structure, which
// marks itself modified; saving belongs to the window that hosts the page.
class TERVALONCORE_EXPORT DesignStructureWidget : public QWidget
{
    Q_OBJECT

public:
    // A null structure is allowed; one can be set later.
    explicit DesignStructureWidget(DesignStructure* structure = nullptr, QWidget* parent = nullptr);
    ~DesignStructureWidget() override;

    // Does not take ownership: the page lets go of the structure but does not delete it. Setting
    // the structure already shown does nothing.
    void setDesignStructure(DesignStructure* structure);
    DesignStructure* designStructure() const;
    // A reload sets this anew from the read-only and locked state of the structure.
    void setReadOnly(bool read_only);
    bool readOnly() const;

    // Embedded editors built elsewhere: the page shows them in their holders
    // and feeds them the selected association or grouping.
    QWidget* associationDetailsWidget() const;
    // Both widgets remain the property of the page and go with it, so callers must not delete them
    // or keep them longer.
    QWidget* itemGroupingDetailsWidget() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Passing false does nothing, which lets a modification signal be connected to it directly.
    void updateStructureInformation(bool changed = true);
    void refreshStructureTree();

private slots:
    void refreshExtendedSummaryTexts();
    void handleLockedStateChanged();
    void handleExtensionActivityChanged(QListWidgetItem* item);

    // Slots named on_object_signal are connected by setupUi() through their names. Renaming a slot
    // or its widget still compiles, but the connection is lost.
    void on_txtDescription_textChanged();
    void on_txtDefaultDesignRepositoryPath_textChanged(const QString& text);
    void on_chkAllowDuplicatedFiles_toggled(bool checked);
    void on_chkTopLevelSourceFileSupport_clicked();
    // Two slots serve this field: textEdited stores what the user types, and textChanged also
    // checks text set by the program.
    void on_txtDesignFoldersWorkingFolderPath_textEdited(const QString& text);
    void on_txtDesignFoldersWorkingFolderPath_textChanged(const QString& text);
    void on_btnUnassignedAssociationsNode_clicked();
    void on_btnChangeVersion_clicked();
    void on_btnOpenDesignStructure_clicked();

    // The structure tree
    void handle_SelectedNodeChanged(const QList<QObject*>& objects);
    void handleStructureDeleteRequest();

    // Nodes
    void handle_addNodeRequest();
    void on_txtDesignNodeName_editingFinished();
    void on_txtCustomDisplayName_editingFinished();
    void on_txtDesignNodeReadmeDescription_textEdited(const QString& text);
    void on_txtNodeWorkingSpecification_editingFinished();
    void on_chkEnforceActivityPolicies_toggled(bool checked);
    void on_chkEnforceNamingPolicies_toggled(bool checked);
    void on_btnManageActivityPolicies_clicked();
    void on_btnManageNamingPolicies_clicked();
    void on_btnAssignDesignNodeIcon_clicked();
    void on_btnCleanCustomNodeIcon_clicked();
    void refreshWorkingFolderPathPreviewForNode();

    // Associations, targets and groupings
    void handle_SelectedAssociationDetailsChanged(bool rebuild_structure);
    void updateDesignNodeList();
    void handle_SelectedDesignTargetChanged(const QList<QObject*>& objects);
    void on_cmbTargetType_currentIndexChanged(int index);
    void on_txtDesignTargetDescription_textEdited(const QString& text);
    void on_spinBoxDesignTargetPriority_valueChanged(int value);
    void on_chkDesignTargetPathIsGenerated_toggled(bool checked);
    void on_txtDesignTargetPathSpecification_editingFinished();
    void on_btnDesignTargetAssignReferenceNode_clicked();
    void refreshDesignTargetPathPreview();
    void handle_addDesignTargetRequest();
    void handle_SelectedItemGroupingChanged(const QList<QObject*>& objects);
    void handle_SelectedItemGroupingDetailsChanged();
    void handle_addItemGroupingRequest();

    // Ignore lists and overviews
    void handle_IgnoreListChanged();
    void on_btnGenerateVersionControlIgnoreList_clicked();
    void on_btnGenerateVersionControlIgnoreListWithExtensions_clicked();
    void on_btnGenerateWorkingFolderOverview_clicked();
    void on_btnGenerateWorkingFolderOverviewWithExtensions_clicked();

private:
    // The constructor calls these three once, in this order, after the form and d have been
    // created.
    void constructPage();
    void placeEmbeddedWidgets();
    void setUpSections();
    // Holds at most one connection, so it may be called again without a matching
    // disconnectRefresh().
    void connectRefresh();
    void disconnectRefresh();
    void fillFields();
    void applyReadOnlyRules();
    void fillExtensibility();
    void hangAssociationsForBase(Core::Observer* tree);
    void hangAssociationsForExtension(Core::Observer* tree);
    void hangAssociation(QObject* node, QObject* association, Core::Observer* category_source);
    void showSelectedNode();
    void showSelectedAssociation();
    void releaseSelectedNode();
    bool deleteNodeWithUses(QObject* node);
    // An empty result means no choice was made.
    QString chooseDesignNode(const QString& title);
    void showVersionControlIgnoreList(bool with_extensions);
    void showWorkingFolderOverview(bool with_extensions);
    void setTargetTypeFromText(const QString& text);

    // Both pointers are owned and deleted by the destructor, m_ui first; the widgets themselves
    // belong to the page.
    Ui::DesignStructureWidget* m_ui;
    DesignStructureWidgetData* d;
};

} // namespace TervalonCore
