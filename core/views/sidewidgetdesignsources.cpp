#include "sidewidgetdesignsources.h"
#include "ui_sidewidgetdesignsources.h"

#include "designitemstreemodel.h"

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>

namespace TervalonCore {

Core::FactoryItem<QWidget, SideWidgetDesignSources> SideWidgetDesignSources::factory;

QWidget* Interfaces::IDesignSourcesWidget::create()
{
    return SideWidgetDesignSources::factory.createInstance();
}

namespace {

const char EditableSourcesProperty[] = "Contains Editable Design Sources";

} // namespace

SideWidgetDesignSources::SideWidgetDesignSources(Interfaces::IDesign* design, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::SideWidgetDesignSources),
      m_view(new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TreeView)), m_model(new DesignItemsTreeModel(this)),
      m_root(new CoreGui::TreeNode(tr("Sources"), this))
{
    m_ui->setupUi(this);
    setDesign(design);
    auto layout = new QHBoxLayout(m_ui->widgetSourcesViewHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setCustomTreeModel(m_model);
    connect(m_view, &CoreGui::ObserverWidget::doubleClickRequest, this, &SideWidgetDesignSources::handleFileDoubleClick);
    m_view->setObserverContext(m_root);
    m_view->initialize();
    if (m_view->treeView())
        m_view->treeView()->header()->hide();
}

SideWidgetDesignSources::~SideWidgetDesignSources()
{
    // The view goes before its model; the design's nodes stay the design's.
    delete m_view;
    m_root->detachAll();
    delete m_ui;
}

Interfaces::IDesign* SideWidgetDesignSources::design() const
{
    return m_designObject ? m_design : nullptr;
}

void SideWidgetDesignSources::setDesign(Interfaces::IDesign* design)
{
    if (m_designObject)
        disconnect(m_designObject, nullptr, this, nullptr);
    m_design = design;
    m_designObject = design ? design->objectBase() : nullptr;
    m_model->design = design;
    m_model->designObject = m_designObject;
    refreshSourcesTree();
    if (Interfaces::IEditor* editor = EditorManager::instance()->editingModeActiveEditor()) {
        if (editor->document())
            selectSourceItem(editor->document()->fileName());
    }
}

void SideWidgetDesignSources::refreshSourcesTree()
{
    m_root->detachAll();
    Interfaces::IDesign* current = design();
    if (!current) {
        m_root->setObjectName(tr("Sources"));
        return;
    }
    m_root->startProcessingCycle();
    m_root->setObjectName(current->designName());
    if (DesignStructure* structure = current->designStructure()) {
        const QList<DesignNode*> nodes =
            structure->designNodesWithProperty(QString::fromLatin1(EditableSourcesProperty), true, true);
        for (DesignNode* node : nodes) {
            if (CoreGui::TreeNode* files = current->designFilesNode(node->objectName()))
                m_root->attachSubject(files, Core::Observer::ManualOwnership);
        }
    }
    m_root->endProcessingCycle(true);
}

void SideWidgetDesignSources::handleFileDoubleClick(QObject* object)
{
    auto file = qobject_cast<DesignFile*>(object);
    if (!file)
        return;
    QString error;
    if (!EditorManager::instance()->createEditorForPath(file->actualFilePath(), &error, QString(), true, false))
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
}

void SideWidgetDesignSources::selectSourceItem(const QString& file_path)
{
    for (QObject* object : m_root->treeChildren()) {
        auto file = qobject_cast<DesignFile*>(object);
        if (file && Core::FileUtils::comparePaths(file->actualFilePath(), file_path)) {
            m_view->selectObject(file);
            return;
        }
    }
    m_view->selectObjects({});
}

} // namespace TervalonCore
