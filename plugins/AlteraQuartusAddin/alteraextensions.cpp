#include "alteraextensions.h"

#include "altera_quartus_manager.h"
#include "alterabuildconfigurationtemplate.h"
#include "alteradeviceselectionwidget.h"
#include "buildstepquartuscompileflow.h"

#include <FirmwareBase/partassignmenttarget.h>

#include <interfaces/idesign.h>
#include <logging/logger.h>

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

namespace Plugins {

using TervalonCore::Interfaces::IDesign;

struct AlteraExtensions::Data
{
    QAction* assignAction = nullptr;
    AlteraDeviceSelectionWidget* assignWindow = nullptr;
    // The design on screen, which the window's picks go to.
    FirmwareBase::PartAssignmentTarget* target = nullptr;
    bool loading = false;
};

AlteraExtensions::AlteraExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("AlteraExtensions"));
}

AlteraExtensions::~AlteraExtensions()
{
    delete d->target;
    delete d->assignWindow;
    delete d->assignAction;
    delete d;
}

QStringList AlteraExtensions::providedBuildSteps(TervalonCore::Interfaces::BuildStep::StepTypeFlags types,
                                                 const QString& filter) const
{
    if (!types.testFlag(TervalonCore::Interfaces::BuildStep::StepBuild))
        return QStringList();
    if (!filter.isEmpty() && filter != AlteraBuildConfigurationTemplate::buildConfigurationName())
        return QStringList();
    return {BuildStepQuartusCompileFlow::staticStepName()};
}

TervalonCore::Interfaces::BuildStep* AlteraExtensions::buildStep(const QString& name) const
{
    return name == BuildStepQuartusCompileFlow::staticStepName() ? new BuildStepQuartusCompileFlow : nullptr;
}

QIcon AlteraExtensions::buildStepIcon(const QString& name) const
{
    return name == BuildStepQuartusCompileFlow::staticStepName() ? BuildStepQuartusCompileFlow::staticStepIcon()
                                                                 : QIcon();
}

Core::CorvexaCategory AlteraExtensions::buildStepCategory(const QString& name) const
{
    return name == BuildStepQuartusCompileFlow::staticStepName() ? BuildStepQuartusCompileFlow::staticStepCategory()
                                                                 : Core::CorvexaCategory(QString());
}

QStringList AlteraExtensions::providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const
{
    const QString type = parameters.designTypeName;
    if (type.isEmpty() || type == QLatin1String("Firmware Design"))
        return {AlteraBuildConfigurationTemplate::buildConfigurationName()};
    return QStringList();
}

TervalonCore::BuildConfiguration* AlteraExtensions::buildConfiguration(const QString& name) const
{
    if (name != AlteraBuildConfigurationTemplate::buildConfigurationName())
        return nullptr;
    auto* configuration = new AlteraBuildConfigurationTemplate(QString(), nullptr);
    configuration->restoreDefaultState();
    return configuration;
}

QMap<QString, QString> AlteraExtensions::buildConfigParserSupportedFormats(const Core::CorvexaCategory&,
                                                                           const TervalonCore::DesignIdParameters&) const
{
    return QMap<QString, QString>();
}

QList<QAction*> AlteraExtensions::contextMenuActions(CoreGui::TreeFileItem*, const QString&)
{
    return QList<QAction*>();
}

QList<QAction*> AlteraExtensions::toolBarActions(const QString& toolBarName, QString* groupName,
                                                 TervalonCore::DesignIdParameters parameters, const QString&)
{
    if (toolBarName != QLatin1String("Parameters") || parameters.designTypeName != QLatin1String("Firmware Design"))
        return QList<QAction*>();
    if (!d->assignAction) {
        d->assignAction = new QAction(tr("Assign Default Altera Device"));
        d->assignAction->setIcon(
            QIcon(QIcon(QStringLiteral(":/icons/chip_48x48.png")).pixmap(16, 16, QIcon::Normal, QIcon::Off)));
        connect(d->assignAction, &QAction::triggered, this, &AlteraExtensions::handleAssignDevice);
    }
    if (groupName)
        *groupName = QStringLiteral("Firmware Related Actions");
    return {d->assignAction};
}

void AlteraExtensions::refreshForDesignState(bool busy, bool readOnly)
{
    if (d->assignAction)
        d->assignAction->setEnabled(!busy && !readOnly);
}

AlteraDeviceSelectionWidget* AlteraExtensions::assignWindow() const { return d->assignWindow; }

void AlteraExtensions::handleAssignDevice()
{
    IDesign* design = FirmwareBase::PartAssignmentTarget::shownDesign(d->assignAction);
    if (!design)
        return;
    if (!d->assignWindow) {
        d->assignWindow = new AlteraDeviceSelectionWidget(true, nullptr);
        d->assignWindow->setAttribute(Qt::WA_QuitOnClose, false);
        if (QScreen* screen = d->assignWindow->screen() ? d->assignWindow->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = d->assignWindow->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            d->assignWindow->move(frame.topLeft());
        }
        connect(d->assignWindow, &AlteraDeviceSelectionWidget::selectionChanged, this,
                &AlteraExtensions::handleDeviceChanged);
        d->target = new FirmwareBase::PartAssignmentTarget(
            d->assignWindow, [this](IDesign* shown) { showDesignPart(shown); }, this);
    }
    d->target->open(design);
}

// Showing the design's part is no choice of the user's: nothing is written.
// A design without a part, or with one the installation does not list, shows
// empty boxes: what the boxes held before belongs to another design, and a
// pick would mix it into this one.
void AlteraExtensions::showDesignPart(IDesign* design)
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    d->loading = true;
    const QString family = manager->getAlteraArchitecture(design, QString());
    const QString device = manager->getAlteraDevice(design, QString());
    if (family.isEmpty()) {
        d->assignWindow->clearPart();
    } else if (!d->assignWindow->setCurrentPart(family, device)) {
        d->assignWindow->clearPart();
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning,
            tr("The part %1 of design \"%2\" is not listed by the Quartus installation "
               "shown: the window shows no part. Choosing one there replaces the design's part.")
                .arg(QString(family + QLatin1Char(' ') + device).trimmed(), design->designName()));
    }
    d->loading = false;
}

void AlteraExtensions::handleDeviceChanged()
{
    if (!d->assignWindow || d->loading || !d->assignWindow->isVisible() || !d->target
        || !d->assignWindow->currentPartValid())
        return;
    IDesign* design = d->target->designForPick();
    if (!design)
        return;
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design, d->assignWindow->currentArchitecture(),
                                                                d->assignWindow->currentDevice(), QString());
}

} // namespace Plugins
