#include "buildconfigurationwidget.h"

#include "buildmanagerlink.h"
#include "buildsteplistwidget.h"
#include "ui_buildconfigurationwidget.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepconfigwidget.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertybrowser.h>
#include <interfaces/idesign.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/questions.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

using namespace TervalonCore;

namespace BuildBase {

struct BuildConfigurationWidget::Data
{
    QPointer<BuildConfiguration> configuration;
    Marrowkit::DetailsWidget* messagesPanel = nullptr;
    Marrowkit::DetailsWidget* environmentPanel = nullptr;
    Marrowkit::DetailsWidget* propertiesPanel = nullptr;
    QListWidget* messagesList = nullptr;
    BuildStepPropertyBrowser* propertyBrowser = nullptr;
    QVBoxLayout* generalLayout = nullptr;
    QList<BuildStepListWidget*> stepListEditors;
    bool readOnly = false;
    bool refreshing = false;
    QMenu* moreOptionsMenu = nullptr;
    QAction* restoreAction = nullptr;
    QAction* cloneAction = nullptr;
    QAction* clearAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* loadAction = nullptr;
    QAction* outdatedAction = nullptr;
    QAction* legendAction = nullptr;
};

namespace {

QVBoxLayout* freshVerticalLayout(QWidget* holder)
{
    delete holder->layout();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

void critical(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    Core::Question question;
    question.icon = QMessageBox::Critical;
    question.title = title;
    question.text = text;
    question.detailedText = details;
    question.parent = parent;
    Core::Questions::ask(question);
}

} // namespace

BuildConfigurationWidget::BuildConfigurationWidget(BuildConfiguration* configuration, QWidget* parent)
    : QWidget(parent)
    , d(new Data)
    , m_ui(new Ui::BuildConfigurationWidget)
{
    m_ui->setupUi(this);
    m_ui->lblRefreshDue->hide();
    m_ui->lblRefreshDue->setText(tr("Refresh Due"));
    m_ui->lblRefreshDueIcon->setPixmap(QIcon(QStringLiteral(":/corvexa/coregui/icons/info_12x12.png")).pixmap(12, 12));
    setWindowIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/task_start_22x22.png")));
    m_ui->btnRefresh->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));
    connect(m_ui->btnRefresh, &QToolButton::clicked, this, &BuildConfigurationWidget::refresh);

    d->moreOptionsMenu = new QMenu(this);
    auto add = [this](const char* icon, const QString& text, void (BuildConfigurationWidget::*slot)()) {
        QAction* action = d->moreOptionsMenu->addAction(QIcon(QString::fromLatin1(icon)), text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    d->restoreAction = add(":/corvexa/coregui/icons/tree_16x16.png", QStringLiteral("Restore Default State"),
                           &BuildConfigurationWidget::restoreDefaultState);
    d->cloneAction = add(":/corvexa/coregui/icons/new_16x16.png", QStringLiteral("Clone"), &BuildConfigurationWidget::clone);
    d->clearAction = add(":/corvexa/coregui/icons/clear_16x16.png", QStringLiteral("Clear"), &BuildConfigurationWidget::clear);
    d->moreOptionsMenu->addSeparator();
    d->saveAction = add(":/corvexa/coregui/icons/file_save_16x16.png", QStringLiteral("Save To File"),
                        &BuildConfigurationWidget::saveToFile);
    d->loadAction = add(":/corvexa/coregui/icons/file_open_16x16.png", QStringLiteral("Load From File"),
                        &BuildConfigurationWidget::loadFromFile);
    d->moreOptionsMenu->addSeparator();
    d->outdatedAction = add(":/icons/file_versions_selected_16x16.png",
                            QStringLiteral("Last Outdated State Change Event Details"),
                            &BuildConfigurationWidget::showLastOutdatedEventDescription);
    d->legendAction = add(":/corvexa/coregui/icons/info_16x16.png", QStringLiteral("Show Legend Of State Colors"),
                          &BuildConfigurationWidget::showStepColorLegened);
    m_ui->btnMoreOptions->setMenu(d->moreOptionsMenu);
    // A right-click anywhere on the configuration offers the same commands.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { d->moreOptionsMenu->popup(mapToGlobal(position)); });
    connect(m_ui->cmbBuildTargets, &QComboBox::currentTextChanged, this,
            &BuildConfigurationWidget::on_cmbBuildTargets_currentIndexChanged);
    init(configuration);
}

BuildConfigurationWidget::~BuildConfigurationWidget()
{
    delete d->propertyBrowser;
    delete d->messagesList;
    delete d;
    delete m_ui;
}

void BuildConfigurationWidget::init(BuildConfiguration* configuration)
{
    if (!configuration)
        return;
    d->configuration = configuration;
    m_ui->widgetContentsHolder->show();
    m_ui->widgetStepListWidgetHolder->show();

    d->generalLayout = freshVerticalLayout(m_ui->widgetGeneralHolder);
    if (QWidget* general = configuration->generalSettingsWidget())
        d->generalLayout->addWidget(general);

    d->messagesList = new QListWidget;
    d->messagesPanel = new Marrowkit::DetailsWidget(m_ui->widgetSummaryHolder);
    d->messagesPanel->setSummaryText(QStringLiteral("<b>Messages:</b> None"));
    d->messagesPanel->setWidget(d->messagesList);
    d->messagesPanel->setState(Marrowkit::DetailsWidget::Collapsed);
    freshVerticalLayout(m_ui->widgetSummaryHolder)->addWidget(d->messagesPanel);
    connect(configuration, &BuildConfiguration::messagesChanged, this, &BuildConfigurationWidget::updateMessages);
    connect(configuration, &QObject::destroyed, this, &BuildConfigurationWidget::handleBuildConfigurationDeleted);
    connect(configuration, &BuildConfiguration::notifyNameChanged, this,
            &BuildConfigurationWidget::updateConfigurationName);

    d->environmentPanel = new Marrowkit::DetailsWidget(m_ui->widgetBuildEnvironment);
    d->environmentPanel->setSummaryText(QStringLiteral("<b>Environment:</b> System environment"));
    auto* environment = new QLabel(configuration->processEnvironment().toStringList().join(QStringLiteral("<br>")));
    environment->setWordWrap(true);
    d->environmentPanel->setWidget(environment);
    d->environmentPanel->setState(Marrowkit::DetailsWidget::Collapsed);
    freshVerticalLayout(m_ui->widgetBuildEnvironment)->addWidget(d->environmentPanel);

    d->propertyBrowser = new BuildStepPropertyBrowser(configuration->propertyManager(),
                                                      BuildStepPropertyBrowser::TreeBrowser);
    d->propertyBrowser->setMinimumHeight(200);
    d->propertiesPanel = new Marrowkit::DetailsWidget(m_ui->widgetProperties);
    d->propertiesPanel->setSummaryText(QStringLiteral("<b>Properties & Macros</b>"));
    d->propertiesPanel->setWidget(d->propertyBrowser);
    d->propertiesPanel->setState(Marrowkit::DetailsWidget::Collapsed);
    freshVerticalLayout(m_ui->widgetProperties)->addWidget(d->propertiesPanel);

    QVBoxLayout* steps = freshVerticalLayout(m_ui->widgetStepListWidgetHolder);
    for (BuildStepList* list : configuration->stepLists()) {
        auto* editor = new BuildStepListWidget;
        editor->init(list);
        if (editor->layout())
            editor->layout()->setContentsMargins(0, 0, 0, 0);
        steps->addWidget(editor);
        d->stepListEditors.append(editor);
    }

    const bool due = configuration->refreshDue();
    m_ui->lblRefreshDue->setVisible(due);
    m_ui->lblRefreshDueIcon->setVisible(due);
    connect(configuration, &BuildConfiguration::notifyRefreshDue, this,
            &BuildConfigurationWidget::handleConfigurationRefreshDueNotification);
    connect(configuration, &BuildConfiguration::notifyRefreshStarted, this,
            &BuildConfigurationWidget::handleConfigurationRefreshStarted);
    connect(configuration, &BuildConfiguration::notifyRefreshCompleted, this,
            &BuildConfigurationWidget::handleConfigurationRefreshCompleted);
    connect(configuration, &Core::Task::taskStarted, this, &BuildConfigurationWidget::setIsReadOnly);
    connect(configuration, &Core::Task::taskStopped, this, &BuildConfigurationWidget::setNotReadOnly);
    connect(configuration, &Core::Task::taskCompleted, this, &BuildConfigurationWidget::setNotReadOnly);
    fillBuildTargets();
    connect(configuration, &BuildConfiguration::runStateChanged, this,
            &BuildConfigurationWidget::updateConfigurationName);
    updateConfigurationName();
}

void BuildConfigurationWidget::fillBuildTargets()
{
    QStringList targets{QStringLiteral("Default Build Target")};
    QString selection = targets.first();
    Interfaces::IDesign* design = d->configuration->design();
    if (design) {
        if (DesignStructure* structure = design->designStructure()) {
            int highest = 0;
            for (DesignTarget* target : structure->designTargets(true, DesignTarget::TargetBuild)) {
                targets.append(target->objectName());
                if (target->priority() > highest) {
                    highest = target->priority();
                    selection = target->objectName();
                }
            }
        }
        setReadOnly(design->isBusy() || design->isReadOnly());
    }
    std::stable_sort(targets.begin(), targets.end());
    const QString chosen = d->configuration->getPropertyValueString(QStringLiteral("buildTargetName"));
    if (!chosen.isEmpty() && targets.contains(chosen))
        selection = chosen;
    const QSignalBlocker blocker(m_ui->cmbBuildTargets);
    m_ui->cmbBuildTargets->clear();
    m_ui->cmbBuildTargets->addItems(targets);
    m_ui->cmbBuildTargets->setCurrentIndex(int(targets.indexOf(selection)));
}

void BuildConfigurationWidget::on_cmbBuildTargets_currentIndexChanged(const QString& text)
{
    if (!d->configuration)
        return;
    d->configuration->setPropertyValueString(QStringLiteral("buildTargetName"), text);
    refresh();
}

void BuildConfigurationWidget::updateConfigurationName()
{
    if (!d->configuration)
        return;
    const BuildConfiguration::RunState state = d->configuration->runState();
    m_ui->lblConfigurationName->setText(QStringLiteral("<font color=\"")
                                        + BuildConfiguration::runStateDisplayColor(state) + QStringLiteral("\"> ")
                                        + d->configuration->configurationName().toHtmlEscaped()
                                        + QStringLiteral("</font>"));
    const QIcon icon = BuildConfiguration::runStateIcon(state);
    if (icon.isNull()) {
        m_ui->lblConfigurationStateIcon->hide();
    } else {
        m_ui->lblConfigurationStateIcon->setPixmap(icon.pixmap(12, 12));
        m_ui->lblConfigurationStateIcon->show();
    }
}

void BuildConfigurationWidget::updateMessages(const RefreshMessages& messages)
{
    d->messagesList->clear();
    if (messages.isEmpty()) {
        d->messagesPanel->setSummaryText(QStringLiteral("<b>Messages:</b> None"));
        d->messagesPanel->setState(Marrowkit::DetailsWidget::Collapsed);
        return;
    }
    int infos = 0;
    int warnings = 0;
    int errors = 0;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
        QString icon;
        switch (it.value()) {
        case 2:
            icon = QStringLiteral(":/corvexa/coregui/icons/info_16x16.png");
            ++infos;
            break;
        case 4:
            icon = QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png");
            ++warnings;
            break;
        case 8:
        case 16:
            icon = QStringLiteral(":/corvexa/coregui/icons/error_16x16.png");
            ++errors;
            break;
        default:
            continue;
        }
        auto* item = new QListWidgetItem(QIcon(QIcon(icon).pixmap(16, 16)), it.key());
        d->messagesList->addItem(item);
    }
    QStringList parts;
    if (infos)
        parts << QString::number(infos) + (infos == 1 ? QStringLiteral(" info") : QStringLiteral(" infos"));
    if (warnings)
        parts << QStringLiteral("<font color='#886A08'>") + QString::number(warnings)
                     + (warnings == 1 ? QStringLiteral(" warning</font>") : QStringLiteral(" warnings</font>"));
    if (errors)
        parts << QStringLiteral("<font color='red'>") + QString::number(errors)
                     + (errors == 1 ? QStringLiteral(" error</font>") : QStringLiteral(" errors</font>"));
    d->messagesPanel->setSummaryText(QStringLiteral("<b>Messages:</b> ") + parts.join(QLatin1Char(',')));
    d->messagesPanel->setState(Marrowkit::DetailsWidget::Expanded);
}

void BuildConfigurationWidget::handleConfigurationRefreshStarted()
{
    d->refreshing = true;
    m_ui->lblRefreshDue->setText(tr("Refreshing..."));
    m_ui->lblRefreshDue->show();
    m_ui->lblRefreshDueIcon->show();
    // The refresh runs before control returns to the event loop: the label
    // is painted now, without running other events (which could delete the
    // menu or window that started the refresh while its code still runs).
    const QList<QWidget*> labels{m_ui->lblRefreshDue, m_ui->lblRefreshDueIcon};
    for (QWidget* label : labels) {
        if (label->isVisible())
            label->repaint();
    }
}

void BuildConfigurationWidget::handleConfigurationRefreshCompleted()
{
    m_ui->lblRefreshDue->hide();
    m_ui->lblRefreshDueIcon->hide();
    d->refreshing = false;
}

void BuildConfigurationWidget::handleConfigurationRefreshDueNotification()
{
    if (d->refreshing)
        return;
    m_ui->lblRefreshDue->setText(tr("Refresh Due"));
    m_ui->lblRefreshDue->show();
    m_ui->lblRefreshDueIcon->show();
}

void BuildConfigurationWidget::refresh()
{
    if (d->configuration)
        d->configuration->refresh(RefreshMessages(), true, true);
}

void BuildConfigurationWidget::handleBuildConfigurationDeleted()
{
    deleteLater();
}

bool BuildConfigurationWidget::readOnly() const
{
    return d->readOnly;
}

void BuildConfigurationWidget::setReadOnly(bool read_only)
{
    if (d->readOnly == read_only)
        return;
    d->readOnly = read_only;
    if (d->propertyBrowser)
        d->propertyBrowser->setReadOnly(read_only);
    if (d->configuration) {
        if (QWidget* general = d->configuration->generalSettingsWidget()) {
            if (auto* settings = qobject_cast<BuildStepConfigWidget*>(general))
                settings->setReadOnly(read_only);
            else
                general->setEnabled(!read_only);
        }
    }
    for (BuildStepListWidget* editor : std::as_const(d->stepListEditors))
        editor->setReadOnly(read_only);
    m_ui->btnRefresh->setEnabled(!read_only);
    m_ui->cmbBuildTargets->setEnabled(!read_only);
    for (QAction* action : {d->restoreAction, d->cloneAction, d->clearAction, d->loadAction})
        action->setEnabled(!read_only);
}

void BuildConfigurationWidget::setIsReadOnly()
{
    setReadOnly(true);
}

void BuildConfigurationWidget::setNotReadOnly()
{
    Interfaces::IDesign* design = d->configuration ? d->configuration->design() : nullptr;
    setReadOnly(design ? (design->isBusy() || design->isReadOnly()) : false);
}

bool BuildConfigurationWidget::confirm(const QString& title, const QString& text)
{
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = title;
    question.text = text;
    question.informativeText = tr("Are you sure you want to do this?");
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    question.parent = this;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

void BuildConfigurationWidget::restoreDefaultState()
{
    if (!confirm(tr("Restore Build Configuration's Default State"),
                 tr("You are attempting to restore the default state of your build configutation. This cannot be "
                    "undone.")))
        return;
    if (d->configuration)
        d->configuration->restoreDefaultState();
}

void BuildConfigurationWidget::clear()
{
    if (!confirm(tr("Clear Build Configuration"),
                 tr("You are attempting to clear your build configutation. This cannot be undone.")))
        return;
    if (d->configuration)
        d->configuration->clear();
}

void BuildConfigurationWidget::saveToFile()
{
    if (d->configuration)
        d->configuration->saveToFile(QString(), nullptr, BuildConfiguration::ConfigurationExportItemFlags());
}

void BuildConfigurationWidget::loadFromFile()
{
    if (d->configuration)
        d->configuration->loadFromFile(QString(), nullptr);
}

void BuildConfigurationWidget::showLastOutdatedEventDescription()
{
    if (d->configuration)
        d->configuration->showLastOutdatedStateChangeEvent();
}

void BuildConfigurationWidget::showStepColorLegened()
{
    auto* legend = new QWidget;
    legend->setAttribute(Qt::WA_DeleteOnClose);
    legend->setAttribute(Qt::WA_QuitOnClose, false);
    legend->setWindowTitle(tr("Build Step Color Legend"));
    auto* layout = new QVBoxLayout(legend);
    const QList<QPair<BuildConfiguration::RunState, QString>> lines{
        {BuildConfiguration::StateNeverRun, tr("Step has not been run before")},
        {BuildConfiguration::StateAborted, tr("Step was aborted, or failed because of an error")},
        {BuildConfiguration::StateBusy, tr("Step is currently busy")},
        {BuildConfiguration::StateSkipped, tr("Step was skipped in the last run")},
        {BuildConfiguration::StateUpToDateClean, tr("Step has completed successfully (without any warnings)")},
        {BuildConfiguration::StateUpToDateWarnings, tr("Step has completed successfully (with warnings)")},
        {BuildConfiguration::StateOutdated,
         tr("The step completed successfully, but one or more of its dependent or output files were changed, "
            "renamed or removed.")}};
    for (const auto& line : lines)
        layout->addWidget(new QLabel(QStringLiteral("<font color=") + BuildConfiguration::runStateDisplayColor(line.first)
                                         + QStringLiteral(">") + line.second + QStringLiteral("</font>"),
                                     legend));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = legend->geometry();
        frame.moveCenter(QPoint(area.left() + (area.right() - area.left()) / 2,
                                area.top() + (area.bottom() - area.top()) / 2));
        legend->move(frame.topLeft());
    }
    legend->show();
}

void BuildConfigurationWidget::clone()
{
    QString error;
    QObject* copy_object = d->configuration ? d->configuration->duplicate(&error) : nullptr;
    auto* copy = qobject_cast<BuildConfiguration*>(copy_object);
    if (!copy) {
        delete copy_object;
        if (!d->configuration && error.isEmpty())
            error = tr("No build configuration was given to clone.");
        critical(this, tr("Failed To Clone Configuration"), tr("Failed to clone configuration."), error);
        return;
    }
    copy->setObjectName(QStringLiteral("Copy of ") + d->configuration->configurationName());
    const QString design_failure
        = tr("Build configuration was successfully cloned, but failed to add it to your design.");
    const QString custom_failure = tr("Build configuration was successfully cloned, but failed to add it to your "
                                      "set of custom configurations.");
    const QString failure_title = tr("Failed To Add Custom Configuration");
    Interfaces::IDesign* design = d->configuration->design();
    if (!design) {
        if (!BuildManagerLink::addCustomConfiguration(copy, &error)) {
            critical(this, failure_title, custom_failure, error);
            delete copy;
        }
        return;
    }
    Core::Question question;
    question.title = tr("Configuration Successfully Cloned");
    question.text = tr("Build configuration cloned successfully.");
    question.informativeText = tr("Do you want to add it to your design \"%1\", to your set of custom "
                                  "configurations or both?")
                                   .arg(design->designName());
    question.buttons = QMessageBox::NoButton;
    question.customButtons = {tr("Add To Design"), tr("Add To Custom Configurations"), tr("Add To Both"), tr("Cancel")};
    question.parent = this;
    const int choice = Core::Questions::ask(question).customButton;
    switch (choice) {
    case 0:
        if (!design->addBuildConfiguration(copy, &error)) {
            critical(this, failure_title, design_failure, error);
            delete copy;
        }
        break;
    case 1:
        if (!BuildManagerLink::addCustomConfiguration(copy, &error)) {
            critical(this, failure_title, custom_failure, error);
            delete copy;
        }
        break;
    case 2: {
        // Each side gets a copy of its own, so that no configuration has two
        // owners or is deleted twice.
        QString custom_error;
        auto* second = qobject_cast<BuildConfiguration*>(copy->duplicate(&custom_error));
        if (second)
            second->setObjectName(copy->objectName());
        if (!design->addBuildConfiguration(copy, &error)) {
            critical(this, failure_title, design_failure, error);
            delete copy;
        }
        if (!second || !BuildManagerLink::addCustomConfiguration(second, &custom_error)) {
            critical(this, failure_title, custom_failure, custom_error);
            delete second;
        }
        break;
    }
    case 3:
        delete copy;
        break;
    default:
        // Closed without a choice: added nowhere, and not kept either.
        delete copy;
        break;
    }
}

BuildConfiguration* BuildConfigurationWidget::configuration() const
{
    return d->configuration;
}

Marrowkit::DetailsWidget* BuildConfigurationWidget::messagesPanel() const
{
    return d->messagesPanel;
}

QListWidget* BuildConfigurationWidget::messagesList() const
{
    return d->messagesList;
}

BuildStepPropertyBrowser* BuildConfigurationWidget::propertyBrowser() const
{
    return d->propertyBrowser;
}

QList<BuildStepListWidget*> BuildConfigurationWidget::stepListEditors() const
{
    return d->stepListEditors;
}

QList<QAction*> BuildConfigurationWidget::moreOptionsActions() const
{
    QList<QAction*> actions;
    for (QAction* action : d->moreOptionsMenu->actions()) {
        if (!action->isSeparator())
            actions << action;
    }
    return actions;
}

} // namespace BuildBase
