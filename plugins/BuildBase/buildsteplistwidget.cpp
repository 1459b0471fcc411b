#include "buildsteplistwidget.h"

#include "buildbaselog.h"
#include "buildmanagerlink.h"
#include "toolwidget.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstep.h>
#include <builds/buildstepconfigwidget.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <marrowkit/detailswidget.h>

#include <QCursor>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TervalonCore;
using TervalonCore::Interfaces::BuildStep;

namespace BuildBase {

namespace {

struct Row
{
    BuildStep* step = nullptr;
    BuildStepConfigWidget* widget = nullptr;
    QPointer<Marrowkit::DetailsWidget> details;
    ToolWidget* tools = nullptr;

    // The row's own remove button may be the one reporting the removal, so
    // the panel goes once control is back in the event loop.
    ~Row()
    {
        if (details) {
            details->hide();
            details->setParent(nullptr);
            details->deleteLater();
        }
    }
};

} // namespace

struct BuildStepListWidget::Data
{
    QLabel* titleLabel = nullptr;
    QLabel* noStepsLabel = nullptr;
    QWidget* stepsContainer = nullptr;
    QVBoxLayout* stepsLayout = nullptr;
    QMenu* addMenu = nullptr;
    QToolButton* addButton = nullptr;
    QMap<QString, QMenu*> categoryMenus;
    QList<Row*> rows;
    QPointer<BuildStepList> stepList;
    bool readOnly = false;
    QString title;
};

BuildStepListWidget::BuildStepListWidget(QWidget* parent)
    : QWidget(parent)
    , d(new Data)
{
}

BuildStepListWidget::~BuildStepListWidget()
{
    qDeleteAll(d->rows);
    delete d->addMenu;
    delete d;
}

void BuildStepListWidget::buildFrame()
{
    delete layout();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addSpacing(10);

    auto* header = new QWidget(this);
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header);
    icon->setMaximumWidth(16);
    icon->setPixmap(QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(16, 16));
    header_layout->addWidget(icon);
    d->titleLabel = new QLabel(header);
    QFont font = d->titleLabel->font();
    font.setBold(true);
    font.setPointSize(10);
    d->titleLabel->setFont(font);
    header_layout->addWidget(d->titleLabel);
    main->addWidget(header);

    d->noStepsLabel = new QLabel(this);
    main->addWidget(d->noStepsLabel);
    d->stepsContainer = new QWidget(this);
    d->stepsLayout = new QVBoxLayout(d->stepsContainer);
    d->stepsLayout->setSpacing(1);
    d->stepsLayout->setContentsMargins(0, 0, 0, 0);
    main->addWidget(d->stepsContainer);

    auto* add_holder = new QWidget(this);
    auto* add_layout = new QHBoxLayout(add_holder);
    add_layout->setContentsMargins(0, 0, 0, 0);
    d->addButton = new QToolButton(add_holder);
    d->addButton->setObjectName(QStringLiteral("addButton"));
    d->addButton->setPopupMode(QToolButton::InstantPopup);
    d->addButton->setStyleSheet(QStringLiteral("QToolButton{ border-width: 2;}text-align: left"));
    add_layout->addWidget(d->addButton);
    add_layout->addStretch(1);
    main->addWidget(add_holder);
}

void BuildStepListWidget::init(BuildStepList* list)
{
    if (list == d->stepList)
        return;
    if (!d->titleLabel)
        buildFrame();
    if (d->stepList)
        disconnect(d->stepList, nullptr, this, nullptr);
    d->stepList = list;
    qDeleteAll(d->rows);
    d->rows.clear();
    if (!list)
        return;
    connect(list, &BuildStepList::stepInserted, this, &BuildStepListWidget::addBuildStep);
    connect(list, &BuildStepList::stepRemoved, this, &BuildStepListWidget::removeBuildStep);
    connect(list, &BuildStepList::stepMoved, this, &BuildStepListWidget::stepMoved);
    for (int i = 0; i < list->count(); ++i)
        addBuildStep(i);

    switch (list->listID()) {
    case 1:
        d->title = tr("Preparation");
        break;
    case 2:
        d->title = tr("Build");
        break;
    case 4:
        d->title = tr("Finalization");
        break;
    default:
        d->title.clear();
    }
    d->titleLabel->setText(d->title);
    d->addButton->setText(tr("Add %1 Step   ").arg(d->title));
    d->noStepsLabel->setText(tr("No %1 Steps").arg(d->title));
    d->noStepsLabel->setVisible(list->isEmpty());
    updateRowButtons();
    rebuildAddMenu();
}

QString BuildStepListWidget::title() const
{
    return d->title;
}

int BuildStepListWidget::rowCount() const
{
    return int(d->rows.size());
}

QWidget* BuildStepListWidget::rowWidget(int position) const
{
    Row* row = d->rows.value(position);
    return row ? row->details.data() : nullptr;
}

ToolWidget* BuildStepListWidget::rowTools(int position) const
{
    Row* row = d->rows.value(position);
    return row ? row->tools : nullptr;
}

void BuildStepListWidget::addBuildStep(int position)
{
    if (!d->stepList)
        return;
    BuildStep* step = d->stepList->at(position);
    if (!step)
        return;
    addBuildStepWidget(position, step);
}

void BuildStepListWidget::addBuildStepWidget(int position, BuildStep* step)
{
    auto* row = new Row;
    row->step = step;
    row->widget = step->stepConfigWidget();
    row->details = new Marrowkit::DetailsWidget;
    if (row->widget)
        row->details->setWidget(row->widget);
    row->tools = new ToolWidget(row->details);
    row->tools->setBuildStepEnabled(step->enabled());
    row->details->setToolWidget(row->tools);
    row->details->setContentsMargins(0, 0, 0, 1);
    row->details->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    if (row->widget) {
        row->details->setSummaryText(row->widget->summaryText());
        row->details->setAdditionalSummaryText(row->widget->additionalSummaryText());
        row->widget->setReadOnly(d->readOnly);
        connect(row->widget, &BuildStepConfigWidget::updateSummary, this, &BuildStepListWidget::updateSummary);
        connect(row->widget, &BuildStepConfigWidget::updateAdditionalSummary, this,
                &BuildStepListWidget::updateAdditionalSummary);
    } else {
        row->details->setSummaryText(step->stepName().toHtmlEscaped());
    }
    row->tools->setReadOnly(d->readOnly);
    position = qBound(0, position, int(d->rows.size()));
    d->rows.insert(position, row);
    d->stepsLayout->insertWidget(position, row->details);

    connect(step, &BuildStep::enabledChanged, this, &BuildStepListWidget::updateEnabledState);
    ToolWidget* tools = row->tools;
    connect(tools, &ToolWidget::disabledClicked, this, [this, tools]() { triggerDisable(positionOf(tools)); });
    connect(tools, &ToolWidget::upClicked, this, [this, tools]() { triggerStepMoveUp(positionOf(tools)); });
    connect(tools, &ToolWidget::downClicked, this, [this, tools]() { triggerStepMoveDown(positionOf(tools)); });
    connect(tools, &ToolWidget::removeClicked, this, [this, tools]() { triggerRemoveBuildStep(positionOf(tools)); });
    connect(tools, &ToolWidget::settingsClicked, this, [this, tools]() { triggerMoreSettings(positionOf(tools)); });
    connect(tools, &ToolWidget::subProcessClicked, this, [this, tools]() { triggerSubProcesses(positionOf(tools)); });
    // The row's right-click menu holds the commands of its tool strip.
    Marrowkit::DetailsWidget* details = row->details;
    details->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(details, &QWidget::customContextMenuRequested, this, [this, tools, details](const QPoint& position) {
        showStepMenu(positionOf(tools), details->mapToGlobal(position));
    });
    // Rows start folded to their summary line.
    row->details->setState(Marrowkit::DetailsWidget::Collapsed);
    if (d->noStepsLabel)
        d->noStepsLabel->hide();
    updateRowButtons();
}

void BuildStepListWidget::updateSummary()
{
    for (Row* row : std::as_const(d->rows)) {
        if (row->widget && row->widget == sender()) {
            row->details->setSummaryText(row->widget->summaryText());
            return;
        }
    }
}

void BuildStepListWidget::updateAdditionalSummary()
{
    for (Row* row : std::as_const(d->rows)) {
        if (row->widget && row->widget == sender()) {
            row->details->setAdditionalSummaryText(row->widget->additionalSummaryText());
            return;
        }
    }
}

void BuildStepListWidget::triggerMoreSettings(int position)
{
    BuildStep* step = d->stepList ? d->stepList->at(position) : nullptr;
    if (QMenu* menu = step ? step->menuMoreSettings() : nullptr)
        menu->popup(QCursor::pos());
}

void BuildStepListWidget::triggerSubProcesses(int position)
{
    BuildStep* step = d->stepList ? d->stepList->at(position) : nullptr;
    if (QMenu* menu = step ? step->menuSubProcesses() : nullptr)
        menu->popup(QCursor::pos());
}

void BuildStepListWidget::showStepMenu(int position, const QPoint& global_position)
{
    Row* row = d->rows.value(position);
    if (!row || !d->stepList)
        return;
    ToolWidget* tools = row->tools;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("stepMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [this, menu, tools](const QString& text, bool enabled, void (BuildStepListWidget::*slot)(int)) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, tools, slot]() { (this->*slot)(positionOf(tools)); });
        return action;
    };
    const bool editable = !d->readOnly;
    add(row->step->enabled() ? tr("Disable Step") : tr("Enable Step"), editable, &BuildStepListWidget::triggerDisable);
    add(tr("Move Up"), editable && position > 0, &BuildStepListWidget::triggerStepMoveUp);
    add(tr("Move Down"), editable && position + 1 < d->stepList->count(), &BuildStepListWidget::triggerStepMoveDown);
    add(tr("Remove Step"), editable, &BuildStepListWidget::triggerRemoveBuildStep);
    // The step's own menus stay open to a read-only list, as their buttons do.
    QMenu* more = row->step->showMoreSettings() ? row->step->menuMoreSettings() : nullptr;
    QMenu* sub = row->step->showSubProcesses() ? row->step->menuSubProcesses() : nullptr;
    if (more || sub)
        menu->addSeparator();
    if (more)
        menu->addAction(tr("More Step Settings"))->setMenu(more);
    if (sub)
        menu->addAction(tr("Available Sub-Steps"))->setMenu(sub);
    menu->popup(global_position);
}

int BuildStepListWidget::positionOf(const QObject* tools) const
{
    for (int i = 0; i < d->rows.size(); ++i) {
        if (d->rows.at(i)->tools == tools)
            return i;
    }
    return -1;
}

void BuildStepListWidget::updateRowButtons()
{
    if (!d->stepList || d->rows.size() != d->stepList->count())
        return;
    const int n = d->stepList->count();
    for (int i = 0; i < n; ++i) {
        ToolWidget* tools = d->rows.at(i)->tools;
        tools->setRemoveEnabled(true);
        tools->setUpEnabled(i > 0 && d->stepList->at(i - 1));
        tools->setDownEnabled(i + 1 < n);
        tools->setUpVisible(n != 1);
        tools->setDownVisible(n != 1);
        tools->setMoreSettingsVisible(d->rows.at(i)->step->showMoreSettings());
        tools->setSubProcessesVisible(d->rows.at(i)->step->showSubProcesses());
    }
}

void BuildStepListWidget::rebuildAddMenu()
{
    if (!d->addMenu)
        d->addMenu = new QMenu;
    d->addMenu->clear();
    qDeleteAll(d->categoryMenus);
    d->categoryMenus.clear();
    QString configuration_id;
    if (auto* configuration = qobject_cast<BuildConfiguration*>(d->stepList ? d->stepList->parent() : nullptr))
        configuration_id = configuration->configurationID();
    const QStringList names = BuildManagerLink::stepNames(d->stepList ? d->stepList->listID() : 0, configuration_id);
    for (const QString& name : names) {
        const Core::CorvexaCategory category = BuildManagerLink::stepCategory(name);
        QMenu* menu = d->addMenu;
        if (!category.isEmpty()) {
            const QString text = category.toString(QStringLiteral("::"));
            menu = d->categoryMenus.value(text);
            if (!menu) {
                menu = new QMenu(text);
                menu->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/folder_icon_16x16.png")));
                d->addMenu->addMenu(menu);
                d->categoryMenus.insert(text, menu);
            }
        }
        QAction* action = menu->addAction(BuildManagerLink::stepIcon(name), name);
        connect(action, &QAction::triggered, this, &BuildStepListWidget::handleNewStepRequest);
    }
    d->addButton->setMenu(d->addMenu);
    d->addButton->setEnabled(!names.isEmpty() && !d->readOnly);
    d->addButton->setToolTip(names.isEmpty() && !BuildManagerLink::isAvailable() ? BuildManagerLink::unavailableReason()
                                                                                 : QString());
}

void BuildStepListWidget::handleNewStepRequest()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !d->stepList)
        return;
    const QString name = action->text();
    BuildStep* step = BuildManagerLink::createStep(name);
    if (!step) {
        logPriority(Logging::Logger::Error, tr("Could not find a build step with the given name: ") + name);
        return;
    }
    d->stepList->insertStep(d->stepList->count(), step, true);
}

void BuildStepListWidget::triggerRemoveBuildStep(int position)
{
    if (!d->stepList)
        return;
    BuildStep* step = d->stepList->at(position);
    if (!step)
        return;
    QStringList modified;
    if (step->propertyManager()->hasModifiedProperties(&modified)) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Remove Build Step");
        question.text = tr("You are attempting to remove a build step which has some non-default properties.");
        question.informativeText = tr("Are you sure you want to do this?");
        question.detailedText = modified.join(QLatin1Char('\n'));
        question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
        question.parent = this;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return;
    }
    if (!d->stepList->removeStep(position))
        logPriority(Logging::Logger::Error, tr("Failed to remove build step."));
}

void BuildStepListWidget::removeBuildStep(int position)
{
    if (position < 0 || position >= d->rows.size())
        return;
    delete d->rows.takeAt(position);
    updateRowButtons();
    if (d->noStepsLabel && d->stepList)
        d->noStepsLabel->setVisible(d->stepList->isEmpty());
}

void BuildStepListWidget::triggerStepMoveUp(int position)
{
    if (d->stepList && position > 0 && position < d->stepList->count())
        d->stepList->moveStepUp(position);
}

void BuildStepListWidget::triggerStepMoveDown(int position)
{
    if (d->stepList && position >= 0 && position + 1 < d->stepList->count())
        d->stepList->moveStepUp(position + 1);
}

void BuildStepListWidget::stepMoved(int from, int to)
{
    if (from < 0 || from >= d->rows.size() || to < 0 || to >= d->rows.size())
        return;
    Row* row = d->rows.takeAt(from);
    d->rows.insert(to, row);
    d->stepsLayout->removeWidget(row->details);
    d->stepsLayout->insertWidget(to, row->details);
    updateRowButtons();
}

void BuildStepListWidget::triggerDisable(int position)
{
    Row* row = d->rows.value(position);
    if (!row)
        return;
    row->step->setEnabled(!row->step->enabled());
    row->tools->setBuildStepEnabled(row->step->enabled());
}

void BuildStepListWidget::updateEnabledState()
{
    for (Row* row : std::as_const(d->rows)) {
        if (row->step == sender()) {
            row->tools->setBuildStepEnabled(row->step->enabled());
            return;
        }
    }
}

void BuildStepListWidget::setReadOnly(bool read_only)
{
    d->readOnly = read_only;
    if (d->addButton)
        d->addButton->setEnabled(!read_only && d->addMenu && !d->addMenu->isEmpty());
    for (Row* row : std::as_const(d->rows)) {
        if (row->details) {
            if (auto* settings = qobject_cast<BuildStepConfigWidget*>(row->details->widget()))
                settings->setReadOnly(read_only);
        }
        row->tools->setReadOnly(read_only);
    }
}

bool BuildStepListWidget::readOnly() const
{
    return d->readOnly;
}

} // namespace BuildBase
