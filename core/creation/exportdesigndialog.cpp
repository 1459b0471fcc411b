#include "exportdesigndialog.h"

#include "selectionlist.h"
#include "ui_exportdesigndialog.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QAction>
#include <QFileIconProvider>
#include <QMap>
#include <QPointer>

namespace TervalonCore {

namespace {

Core::CorvexaCategory category(const char* name)
{
    return Core::CorvexaCategory(QLatin1String(name));
}

// Options a parser files under no category are listed under "Other".
QString categoryName(const Core::CorvexaCategory& option_category)
{
    return option_category.isEmpty() ? ExportDesignDialog::tr("Other")
                                     : option_category.toString(QStringLiteral("::"));
}

} // namespace

struct ExportDesignDialogData
{
    QList<Interfaces::IDesignParser*> parsers;
    CoreGui::ObserverWidget* categoriesView = nullptr;
    CoreGui::ObserverWidget* optionsView = nullptr;
    CoreGui::TreeNode categoriesNode { ExportDesignDialog::tr("Categories") };
    CoreGui::TreeNode optionsNode { ExportDesignDialog::tr("Options") };
    QFileIconProvider iconProvider;
    // Keyed by option name: a name offered twice keeps the later parser's entries.
    QMap<QString, QAction*> optionActions;
    QMap<QString, Core::CorvexaCategory> optionCategories;
    QMap<QString, QString> optionDescriptions;
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
};

ExportDesignDialog::ExportDesignDialog(Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ExportDesignDialog>())
    , d(std::make_unique<ExportDesignDialogData>())
{
    m_ui->setupUi(this);
    d->design = design;
    d->designObject = design ? design->objectBase() : nullptr;
    d->categoriesNode.enableNamingControl(1, 1, 3, 1);
    d->optionsNode.enableNamingControl(1, 1, 3, 1);
    d->categoriesView = SelectionList::place(m_ui->widgetCategoriesHolder, &d->categoriesNode);
    d->optionsView = SelectionList::place(m_ui->widgetParsersHolder, &d->optionsNode);
    connect(d->categoriesView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &ExportDesignDialog::handleSelectedCategoryChanged);
    connect(d->optionsView, &CoreGui::ObserverWidget::doubleClickRequest, this,
        &ExportDesignDialog::accept);
    connect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &ExportDesignDialog::handleSelectedParserChanged);
    initialize(nullptr);
}

// The nodes die before the views that show them.
ExportDesignDialog::~ExportDesignDialog()
{
    delete d->categoriesView;
    delete d->optionsView;
}

void ExportDesignDialog::initialize(Interfaces::IDesign* design)
{
    if (design) {
        d->design = design;
        d->designObject = design->objectBase();
    }
    d->parsers.clear();
    d->optionActions.clear();
    d->optionCategories.clear();
    d->optionDescriptions.clear();
    d->categoriesNode.deleteAll(QStringLiteral("QObject"), true);
    d->optionsNode.deleteAll(QStringLiteral("QObject"), true);
    if (!d->design || !d->designObject)
        return;

    const Core::CorvexaCategory output = category(Constants::ACTIONS_OUTPUT_PARSERS);
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()))) {
        auto* parser = object ? qobject_cast<Interfaces::IDesignParser*>(object) : nullptr;
        if (!parser)
            continue;
        d->parsers.append(parser);
        const QMap<QString, QString> non_file
            = parser->supportedNonFileParsers(output, d->design->designIdParameters());
        for (auto it = non_file.cbegin(); it != non_file.cend(); ++it) {
            if (QAction* action = parser->nonFileParserAction(output, it.key())) {
                d->optionCategories.insert(it.key(), parser->nonFileOutputParserCategory(it.key()));
                d->optionDescriptions.insert(it.key(), it.value());
                d->optionActions.insert(it.key(), action);
            }
        }
        const QMap<QString, QString> formats
            = parser->supportedFormats(output, d->design->designIdParameters());
        for (const QString& format : formats.keys()) {
            if (QAction* action = parser->action(output, format)) {
                d->optionCategories.insert(format, parser->outputParserCategory(format));
                d->optionActions.insert(format, action);
                d->optionDescriptions.insert(format, action->toolTip());
            }
        }
    }
    for (const Core::CorvexaCategory& option_category : std::as_const(d->optionCategories)) {
        if (CoreGui::TreeItem* item = d->categoriesNode.addItem(categoryName(option_category)))
            item->setIcon(d->iconProvider.icon(QFileIconProvider::Folder));
    }
    SelectionList::sortByName(d->categoriesView);
}

void ExportDesignDialog::handleSelectedCategoryChanged(QList<QObject*> new_selection)
{
    if (new_selection.size() != 1 || !new_selection.first())
        return;
    d->optionsNode.startProcessingCycle();
    d->optionsNode.deleteAll(QStringLiteral("QObject"), true);
    disconnect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &ExportDesignDialog::handleSelectedParserChanged);
    const QString selected = new_selection.first()->objectName();
    for (auto it = d->optionCategories.cbegin(); it != d->optionCategories.cend(); ++it) {
        if (categoryName(it.value()) != selected)
            continue;
        CoreGui::TreeItem* item = d->optionsNode.addItem(it.key());
        if (!item)
            continue;
        QAction* action = d->optionActions.value(it.key());
        item->setIcon(action && !action->icon().isNull()
                ? action->icon()
                : d->iconProvider.icon(QFileIconProvider::Folder));
    }
    SelectionList::sortByName(d->optionsView);
    connect(d->optionsView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &ExportDesignDialog::handleSelectedParserChanged);
    d->optionsNode.endProcessingCycle(true);
    d->optionsNode.refreshViewsLayout();
    handleSelectedParserChanged(d->optionsView->selectedObjects());
}

void ExportDesignDialog::handleSelectedParserChanged(QList<QObject*> new_selection)
{
    if (new_selection.size() == 1 && new_selection.first())
        m_ui->txtDescription->setText(
            d->optionDescriptions.value(new_selection.first()->objectName()));
}

QString ExportDesignDialog::currentParser() const
{
    return SelectionList::singleSelectedName(d->optionsView);
}

QString ExportDesignDialog::currentCategory() const
{
    return SelectionList::singleSelectedName(d->categoriesView);
}

QAction* ExportDesignDialog::findCurrentTriggerAction() const
{
    QString name = currentParser();
    const Core::CorvexaCategory input = category(Constants::ACTIONS_INPUT_PARSERS);
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        if (QAction* action = parser->nonFileParserAction(input, name))
            return action;
    }
    const QString prefix = tr("Import ");
    for (Interfaces::IDesignParser* parser : std::as_const(d->parsers)) {
        if (name.startsWith(prefix))
            name = name.mid(prefix.size());
        if (QAction* action = parser->action(input, name))
            return action;
    }
    return nullptr;
}

void ExportDesignDialog::accept()
{
    QAction* action = d->optionActions.value(currentParser());
    if (!action) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error,
            tr("Cannot locate the required design parser for your current selection"));
        return;
    }
    hide();
    action->activate(QAction::Trigger);
    QDialog::accept();
}

} // namespace TervalonCore
