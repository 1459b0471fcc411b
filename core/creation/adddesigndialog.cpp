#include "adddesigndialog.h"

#include "selectionlist.h"
#include "ui_adddesigndialog.h"

#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QAction>
#include <QFileIconProvider>
#include <QPushButton>

namespace TervalonCore {

namespace {

Core::CorvexaCategory inputCategory()
{
    return Core::CorvexaCategory(QLatin1String(Constants::ACTIONS_INPUT_PARSERS));
}

QString importPrefix()
{
    return AddDesignDialog::tr("Import ");
}

QString withoutImportPrefix(const QString& text)
{
    return text.startsWith(importPrefix()) ? text.mid(importPrefix().size()) : text;
}

} // namespace

struct AddDesignDialogData
{
    QList<Interfaces::IDesignParser*> parsers;
    CoreGui::ObserverWidget* typesView = nullptr;
    CoreGui::ObserverWidget* structuresView = nullptr;
    CoreGui::ObserverWidget* optionsView = nullptr;
    CoreGui::TreeNode typesNode { AddDesignDialog::tr("Design Types") };
    CoreGui::TreeNode structuresNode { AddDesignDialog::tr("Design Structures") };
    CoreGui::TreeNode optionsNode { AddDesignDialog::tr("Options") };
    QFileIconProvider iconProvider;
};

AddDesignDialog::AddDesignDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AddDesignDialog>())
    , d(std::make_unique<AddDesignDialogData>())
{
    m_ui->setupUi(this);
    d->optionsNode.enableNamingControl(1, 1, 3, 1);
    d->typesView = SelectionList::place(m_ui->widgetDesignTypesHolder, &d->typesNode);
    d->structuresView = SelectionList::place(m_ui->widgetDatabasesHolder, &d->structuresNode);
    d->optionsView = SelectionList::place(m_ui->widgetParsersHolder, &d->optionsNode);
    connect(d->typesView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedDesignTypeChanged);
    connect(d->structuresView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedDatabaseChanged);
    connect(d->optionsView, &CoreGui::ObserverWidget::doubleClickRequest, this,
        &AddDesignDialog::accept);
    connect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedParserChanged);
    initialize();
}

// The nodes die before the views that show them.
AddDesignDialog::~AddDesignDialog()
{
    delete d->typesView;
    delete d->structuresView;
    delete d->optionsView;
}

void AddDesignDialog::initialize()
{
    d->parsers.clear();
    for (CoreGui::TreeNode* node : { &d->typesNode, &d->structuresNode, &d->optionsNode })
        node->deleteAll(QStringLiteral("QObject"), true);
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()))) {
        if (auto* parser = qobject_cast<Interfaces::IDesignParser*>(object))
            d->parsers.append(parser);
    }
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    for (const QString& name : manager->designTypeNames()) {
        CoreGui::TreeItem* item = d->typesNode.addItem(name);
        const QIcon icon = manager->designTypeIcon(name);
        if (item && !icon.isNull())
            item->setIcon(icon);
    }
    SelectionList::sortByName(d->typesView);
}

void AddDesignDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event)
    initialize();
}

QString AddDesignDialog::currentDesignType() const
{
    return SelectionList::singleSelectedName(d->typesView);
}

QString AddDesignDialog::currentDatabase() const
{
    const QString name = SelectionList::singleSelectedName(d->structuresView);
    return name.isEmpty() ? QString() : DesignStructureManager::instance()->designStructureID(name);
}

QString AddDesignDialog::currentParser() const
{
    return SelectionList::singleSelectedName(d->optionsView);
}

DesignIdParameters AddDesignDialog::currentDesignIdParameters() const
{
    return DesignIdParameters(currentDesignType(), currentDatabase());
}

void AddDesignDialog::handleSelectedDesignTypeChanged(QList<QObject*> new_selection)
{
    if (new_selection.size() != 1 || !new_selection.first())
        return;
    const QString type = new_selection.first()->objectName();
    d->optionsNode.startProcessingCycle();
    d->optionsNode.deleteAll(QStringLiteral("QObject"), true);
    d->optionsNode.endProcessingCycle(true);
    m_ui->txtDescriptionDatabase->clear();
    m_ui->txtDescriptionParser->clear();

    d->structuresNode.startProcessingCycle();
    d->structuresNode.deleteAll(QStringLiteral("QObject"), true);
    disconnect(d->structuresView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedDatabaseChanged);
    m_ui->txtDescriptionDesignType->setText(
        Interfaces::IDesignManager::instance()->designFactoryInfo(type).description());
    DesignStructureManager* structures = DesignStructureManager::instance();
    for (const QString& name : structures->designStructureNamesForDesign(type))
        d->structuresNode.addItem(name);
    connect(d->structuresView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedDatabaseChanged);
    d->structuresNode.endProcessingCycle(true);
    d->structuresNode.refreshViewsLayout();
    SelectionList::sortByName(d->structuresView);

    const QString remembered = structures->defaultStructureNameForDesignType(type);
    if (QObject* item = SelectionList::itemNamed(&d->structuresNode, remembered))
        d->structuresView->selectObject(item);
}

void AddDesignDialog::handleSelectedDatabaseChanged(QList<QObject*> new_selection)
{
    if (new_selection.size() != 1 || !new_selection.first())
        return;
    d->optionsNode.startProcessingCycle();
    d->optionsNode.deleteAll(QStringLiteral("QObject"), true);
    disconnect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedParserChanged);
    const DesignStructure* structure = DesignStructureManager::instance()->designStructureWithName(
        new_selection.first()->objectName());
    if (!structure) {
        m_ui->txtDescriptionDatabase->setText(
            tr("Invalid design structure selected. Please report this issue.")
            + QLatin1String(Q_FUNC_INFO));
    } else {
        m_ui->txtDescriptionDatabase->setText(structure->description().isEmpty()
                ? tr("Selected design structure does not provide a description for itself.")
                : structure->description());
        fillOptions();
        SelectionList::sortByName(d->optionsView);
    }
    connect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &AddDesignDialog::handleSelectedParserChanged);
    d->optionsNode.endProcessingCycle(true);
    d->optionsNode.refreshViewsLayout();
}

// The creation options of every parser first, then the formats they import.
void AddDesignDialog::fillOptions()
{
    const Core::CorvexaCategory category = inputCategory();
    const DesignIdParameters parameters = currentDesignIdParameters();
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        for (const QString& name : parser->supportedNonFileParsers(category, parameters).keys()) {
            CoreGui::TreeItem* item = d->optionsNode.addItem(name);
            if (!item)
                continue;
            QAction* action = parser->nonFileParserAction(category, name);
            item->setIcon(action && !action->icon().isNull()
                    ? action->icon()
                    : d->iconProvider.icon(QFileIconProvider::Folder));
        }
    }
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        for (const QString& format : parser->supportedFormats(category, parameters).keys()) {
            CoreGui::TreeItem* item = d->optionsNode.addItem(importPrefix() + format);
            if (!item)
                continue;
            QAction* action = parser->action(category, format);
            item->setIcon(action && !action->icon().isNull()
                    ? action->icon()
                    : QIcon(QStringLiteral(":/icons/binary_file_16x16.png")));
        }
    }
}

void AddDesignDialog::handleSelectedParserChanged(QList<QObject*> new_selection)
{
    QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    if (new_selection.size() == 1) {
        if (QAction* action = findCurrentTriggerAction()) {
            m_ui->txtDescriptionParser->setText(action->toolTip());
            ok->setEnabled(true);
            return;
        }
        m_ui->txtDescriptionParser->setText(
            QStringLiteral("<font color='red'>") + tr("No parser option selected.")
            + QStringLiteral("</font>"));
    }
    ok->setEnabled(false);
}

QAction* AddDesignDialog::findCurrentTriggerAction() const
{
    const QString text = currentParser();
    if (text.isEmpty())
        return nullptr;
    const Core::CorvexaCategory category = inputCategory();
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        if (QAction* action = parser->nonFileParserAction(category, text))
            return action;
    }
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        if (QAction* action = parser->action(category, withoutImportPrefix(text)))
            return action;
    }
    return nullptr;
}

// What the user still has to choose before OK can add a design.
QString AddDesignDialog::missingChoice() const
{
    const QString type = currentDesignType();
    if (type.isEmpty())
        return tr("Choose a design type in the list \"Design Types\".");
    if (currentDatabase().isEmpty()) {
        if (d->structuresNode.subjectCount() == 0)
            return tr("The design type \"%1\" has no design structure. Choose another design type, or create a "
                      "structure for it in the design structure manager.")
                .arg(type);
        return tr("Choose a design structure in the list \"Design Structures\".");
    }
    return tr("Choose how to add your design in the list \"Options\", for example \"Create Empty Design\" for a "
              "new design or \"Import ...\" for a file you have.");
}

void AddDesignDialog::accept()
{
    const QString text = currentParser();
    const Core::CorvexaCategory category = inputCategory();
    Interfaces::IDesignParser* chosen = nullptr;
    QAction* action = nullptr;
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        if (text.isEmpty())
            break;
        action = parser->nonFileParserAction(category, text);
        if (!action)
            action = parser->action(category, withoutImportPrefix(text));
        if (action) {
            chosen = parser;
            break;
        }
    }
    if (!chosen) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error,
            tr("Cannot locate the required design parser for your current selection"));
        const QString missing = missingChoice();
        m_ui->txtDescriptionParser->setText(QStringLiteral("<font color='red'>") + missing.toHtmlEscaped()
                                            + QStringLiteral("</font>"));
        Core::Questions::information(this, tr("Choose How To Add Your Design"), missing);
        return;
    }
    const QString type = currentDesignType();
    const QString structure_name = SelectionList::singleSelectedName(d->structuresView);
    hide();
    chosen->designIdParameters = currentDesignIdParameters();
    action->activate(QAction::Trigger);
    chosen->designIdParameters.designTypeName.clear();
    chosen->designIdParameters.designStructureID.clear();
    chosen->designIdParameters.designStructureOriginID.clear();
    DesignStructureManager::instance()->setDefaultStructureNameForDesignType(type, structure_name);
    QDialog::accept();
}

} // namespace TervalonCore
