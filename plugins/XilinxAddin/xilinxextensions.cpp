/*
 * Offers the Xilinx build steps, build configurations and two toolbar actions to the rest of the
 * program, and carries the part the user picks in the device window into a design. Step queries
 * all read one static table, so a step's name, type, flow, icon, category and factory come from a
 * single entry. The toolbar actions are made when first asked for, the device window when its
 * action first finds a design. From then on control runs in a circle: the action opens the window
 * on the design shown, the target calls back to display that design's part, and a pick comes back
 * through handleDeviceChanged to be written.
 */
#include "xilinxextensions.h"

#include "buildsteps/buildstepbitgen.h"
#include "buildsteps/buildstepchipscope.h"
#include "buildsteps/buildstepcoregen.h"
#include "buildsteps/buildstepmap.h"
#include "buildsteps/buildsteppar.h"
#include "buildsteps/buildsteptrace.h"
#include "buildsteps/buildsteptranslate.h"
#include "buildsteps/buildstepvivado.h"
#include "buildsteps/buildstepxst.h"
#include "xilinxbuildconfigurationtemplateise.h"
#include "xilinxbuildconfigurationtemplatevivado.h"
#include "xilinxdeviceselectionwidget.h"
#include "xilinxiseconfigurationimport.h"
#include "xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/partassignmenttarget.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <logging/logger.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

namespace Plugins {

using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IDesign;

namespace {

// Handed out through the groupName argument of toolBarActions for both actions.
const QString kGroupName = QStringLiteral("Firmware Related Actions");

// One Xilinx step as the build manager sees it; flow is the template whose
// editor offers it.
struct StepEntry
{
    // Plain function pointers, so the table holds no step objects: a descriptor is built when
    // asked for, a step only when one is wanted.
    TervalonCore::BuildStepDescriptor (*describe)();
    BuildStep* (*create)();
    BuildStep::StepType type;
    QString flow;
};

// Binds one step class to its table entry. The lambdas capture nothing, which is what lets them
// convert to the function pointers of StepEntry; a capture would not compile. Step needs a static
// staticDescriptor() and a constructor callable without arguments.
template <typename Step>
StepEntry entry(BuildStep::StepType type, const QString& flow)
{
    return { []() -> TervalonCore::BuildStepDescriptor { return Step::staticDescriptor(); },
        []() -> BuildStep* { return new Step; }, type, flow };
}

// In the order they are offered.
const QList<StepEntry>& steps()
{
    // Built on the first call, since the names come from the template classes, and kept
    // afterwards. The two names stand before the list because its entries use them.
    static const QString ise = XilinxBuildConfigurationTemplateIse::buildConfigurationName();
    static const QString vivado = XilinxBuildConfigurationTemplateVivado::buildConfigurationName();
    // A new step needs only a line here to be listed, found and created by the methods below.
    static const QList<StepEntry> entries {
        entry<BuildStepXst>(BuildStep::StepBuild, ise),
        entry<BuildStepChipscope>(BuildStep::StepBuild, ise),
        entry<BuildStepTranslate>(BuildStep::StepBuild, ise),
        entry<BuildStepMap>(BuildStep::StepBuild, ise),
        entry<BuildStepPar>(BuildStep::StepBuild, ise),
        entry<BuildStepTrace>(BuildStep::StepBuild, ise),
        entry<BuildStepBitgen>(BuildStep::StepBuild, ise),
        entry<BuildStepVivado>(BuildStep::StepBuild, vivado),
        entry<BuildStepCoregen>(BuildStep::StepPreperation, ise),
    };
    return entries;
}

// Looks a step up by its descriptor's name; the first match wins, so names must be unique in the
// table. The pointer leads into the static list and stays valid; an unknown name gives null, which
// callers have to check.
const StepEntry* findStep(const QString& name)
{
    for (const StepEntry& step : steps()) {
        if (step.describe().name == name)
            return &step;
    }
    return nullptr;
}

// Null unless exactly one design is active: with none or with two there is no telling which one is
// meant.
IDesign* singleActiveDesign()
{
    const QList<IDesign*> active = TervalonCore::DesignManager::instance()->activeDesigns();
    return active.size() == 1 ? active.first() : nullptr;
}

} // namespace

// State of the toolbar actions and the device window. Each pointer is null until its first use,
// and the methods test for that.
struct XilinxExtensions::Data
{
    // Made on first use and kept for the life of the process.
    QAction* copyAction = nullptr;
    // Made in toolBarActions, switched by refreshForDesignState and passed to the target class by
    // handleAssignDevice to find the design shown.
    QAction* assignAction = nullptr;
    XilinxDeviceSelectionWidget* window = nullptr;
    // The design on screen, which the window's picks go to.
    FirmwareBase::PartAssignmentTarget* target = nullptr;
};

XilinxExtensions::XilinxExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("XilinxExtensions"));
}

// Frees the struct alone. Its members are plain pointers, so the actions and the window, made
// without a parent, outlive this object.
XilinxExtensions::~XilinxExtensions()
{
    delete d;
}

// The outer loop puts build steps before preparation steps, whatever their order in the table.
// With both flags and an empty filter all nine names come back, the eight build steps first and
// BuildStepCoregen's last; with the Vivado template's name as filter only BuildStepVivado's is
// left.
QStringList XilinxExtensions::providedBuildSteps(
    BuildStep::StepTypeFlags types, const QString& filter) const
{
    QStringList names;
    for (BuildStep::StepType type : { BuildStep::StepBuild, BuildStep::StepPreperation }) {
        if (!types.testFlag(type))
            continue;
        for (const StepEntry& step : steps()) {
            if (step.type == type && (filter.isEmpty() || filter == step.flow))
                names << step.describe().name;
        }
    }
    return names;
}

// Each call makes a new step and keeps no pointer to it, so it is the caller's to manage. Null for
// a name not in the table.
BuildStep* XilinxExtensions::buildStep(const QString& name) const
{
    const StepEntry* step = findStep(name);
    return step ? step->create() : nullptr;
}

// An unknown name gives a null icon rather than an error.
QIcon XilinxExtensions::buildStepIcon(const QString& name) const
{
    const StepEntry* step = findStep(name);
    return step ? step->describe().icon() : QIcon();
}

Core::CorvexaCategory XilinxExtensions::buildStepCategory(const QString& name) const
{
    const StepEntry* step = findStep(name);
    return step ? step->describe().stepCategory() : Core::CorvexaCategory(QString());
}

// An empty design type name passes as "any type" here, whereas toolBarActions turns it down. Any
// other type than the firmware one gets no configurations.
QStringList XilinxExtensions::providedBuildConfigurations(
    const TervalonCore::DesignIdParameters& parameters) const
{
    if (!parameters.designTypeName.isEmpty()
        && parameters.designTypeName != FirmwareBase::FirmwareDesignManager::firmwareDesignTypeName())
        return QStringList();
    return { XilinxBuildConfigurationTemplateIse::buildConfigurationName(),
        XilinxBuildConfigurationTemplateVivado::buildConfigurationName() };
}

// The names accepted are those providedBuildConfigurations lists; another gives null. The new
// object is not kept here.
TervalonCore::BuildConfiguration* XilinxExtensions::buildConfiguration(const QString& name) const
{
    TervalonCore::BuildConfiguration* configuration = nullptr;
    if (name == XilinxBuildConfigurationTemplateIse::buildConfigurationName())
        configuration = new XilinxBuildConfigurationTemplateIse(QString(), nullptr);
    else if (name == XilinxBuildConfigurationTemplateVivado::buildConfigurationName())
        configuration = new XilinxBuildConfigurationTemplateVivado(QString(), nullptr);
    // Both templates are brought to their default state before they are handed out, so a caller
    // need not do it.
    if (configuration)
        configuration->restoreDefaultState();
    return configuration;
}

QMap<QString, QString> XilinxExtensions::buildConfigParserSupportedFormats(
    const Core::CorvexaCategory& category, const TervalonCore::DesignIdParameters& parameters) const
{
    return XilinxIseConfigurationImport::supportedFormats(category, parameters);
}

TervalonCore::BuildConfiguration* XilinxExtensions::parseBuildConfigFromFile(const QString& file_name,
    const QString& format, BuildConfigParserOptions options, Core::Interfaces::ITask* task)
{
    return XilinxIseConfigurationImport::parse(file_name, format, options, task);
}

// Configurations are never written as ISE projects.
bool XilinxExtensions::parseBuildConfigToFile(TervalonCore::BuildConfiguration*, const QString&,
    const QString&, BuildConfigParserOptions, Core::Interfaces::ITask*)
{
    return false;
}

QList<QAction*> XilinxExtensions::contextMenuActions(CoreGui::TreeFileItem*, const QString&)
{
    return QList<QAction*>();
}

// Answers at most one action, chosen by the toolbar's name. Repeated calls return the same object,
// so its state is shared wherever it is shown. When the list is empty, groupName is left
// untouched.
QList<QAction*> XilinxExtensions::toolBarActions(const QString& toolBarName, QString* groupName,
    TervalonCore::DesignIdParameters parameters, const QString&)
{
    if (parameters.designTypeName != FirmwareBase::FirmwareDesignManager::firmwareDesignTypeName())
        return QList<QAction*>();
    QAction* action = nullptr;
    if (toolBarName == QLatin1String("Design Items")) {
        // Creation and connection happen together and once; connecting on each call would run the
        // slot several times per click.
        if (!d->copyAction) {
            d->copyAction = new QAction(
                QIcon(QStringLiteral(":/icons/ise_icon_16x16.png")),
                tr("Copy \"ISE Core Search Path\" strings to clipboard"));
            connect(d->copyAction, &QAction::triggered, this,
                &XilinxExtensions::handleActionCopyCoreSearchPathString);
        }
        action = d->copyAction;
    } else if (toolBarName == QLatin1String("Parameters")) {
        if (!d->assignAction) {
            d->assignAction = new QAction(tr("Assign Default Xilinx Device"));
            d->assignAction->setIcon(QIcon(QIcon(QStringLiteral(":/icons/chip_48x48.png"))
                                               .pixmap(16, 16, QIcon::Normal, QIcon::Off)));
            connect(d->assignAction, &QAction::triggered, this, &XilinxExtensions::handleAssignDevice);
        }
        action = d->assignAction;
    } else {
        return QList<QAction*>();
    }
    // The caller may pass null when it does not need the group.
    if (groupName)
        *groupName = kGroupName;
    return { action };
}

// Only assigning a device changes the design, so only that action is disabled; copying the search
// paths stays possible on a busy or read-only design.
void XilinxExtensions::refreshForDesignState(bool busy, bool readOnly)
{
    if (d->assignAction)
        d->assignAction->setEnabled(!busy && !readOnly);
}

// Null until handleAssignDevice has first found a design to open the window for.
XilinxDeviceSelectionWidget* XilinxExtensions::partSelectionWindow() const
{
    return d->window;
}

void XilinxExtensions::handleActionCopyCoreSearchPathString()
{
    IDesign* design = singleActiveDesign();
    if (!design) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error,
            tr("Could not find an active design to prepare macro search path string."));
        return;
    }
    QApplication::clipboard()->setText(
        FirmwareBase::FirmwareDesignManager::instance()->coreSearchPathsString(
            design, QStringLiteral("|")),
        QClipboard::Clipboard);
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
        tr("Copied ready to use core search path string to clipboard."));
}

void XilinxExtensions::handleAssignDevice()
{
    IDesign* design = FirmwareBase::PartAssignmentTarget::shownDesign(d->assignAction);
    if (!design) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error,
            tr("Could not find the design to assign a Xilinx device to: show a firmware design "
               "and try again."));
        return;
    }
    if (!d->window) {
        // Without a parent it is a top-level window of its own, which is why its closing behaviour
        // and position are set here.
        d->window = new XilinxDeviceSelectionWidget(
            XilinxManager::ScopeIse | XilinxManager::ScopeVivado, QString(), true, true, nullptr);
        // Keeps this window out of Qt's decision to quit once the last window is closed.
        d->window->setAttribute(Qt::WA_QuitOnClose, false);
        // Centres the window on its screen, or on the primary one if it has none. On an available
        // area of 1920x1080 at 0,0 a 400x300 window lands at 760,390.
        if (QScreen* screen
            = d->window->screen() ? d->window->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = d->window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            d->window->move(frame.topLeft());
        }
        // The window shows the installation the user picked in it: a run,
        // which makes its own installation active for its time, changes
        // neither what the window shows nor the design's part.
        XilinxManager* xilinx = XilinxManager::instance();
        // The null slot argument cuts every connection from this signal to the window, so this
        // must follow the window's construction.
        disconnect(xilinx, &XilinxManager::activeIseEnvironmentChanged, d->window, nullptr);
        disconnect(xilinx, &XilinxManager::activeVivadoEnvironmentChanged, d->window, nullptr);
        connect(d->window, &XilinxDeviceSelectionWidget::partChosen, this,
            &XilinxExtensions::handleDeviceChanged);
        // The callback uses d->window, so the target is made only after the window is stored.
        d->target = new FirmwareBase::PartAssignmentTarget(
            d->window, [this](IDesign* shown) { showDesignPart(shown); }, this);
    }
    // Runs on every trigger, so a window made earlier is opened for the design shown now.
    d->target->open(design);
}

// The design's own part, in an installation that offers it; a design without
// a part shows empty boxes. Showing it writes nothing.
void XilinxExtensions::showDesignPart(IDesign* design)
{
    XilinxManager* xilinx = XilinxManager::instance();
    // An empty architecture is taken as the sign that the design has no part.
    const QString architecture = xilinx->getXilinxArchitecture(design, QString());
    if (architecture.isEmpty()) {
        d->window->clearPart();
        return;
    }
    if (!d->window->showOfferedPart(architecture, xilinx->getXilinxDevice(design, QString()),
            xilinx->getXilinxPackage(design, QString()), xilinx->getXilinxSpeed(design, QString())))
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning,
            tr("The part %1 of design \"%2\" is not offered by any Xilinx installation "
               "configured here: the window shows no part. Choosing one there replaces the "
               "design's part.")
                .arg(xilinx->getXilinxPart(design, XilinxManager::FormatAutomatic),
                    design->designName()));
}

// Only a part the user chose in the window is written, into the design on
// screen, which the window names.
void XilinxExtensions::handleDeviceChanged()
{
    // The signal can arrive while the window is hidden or before the target exists; such a change,
    // or an incomplete part, is not a user's pick and must not reach the design.
    if (!d->window || !d->window->isVisible() || !d->target || !d->window->currentPartValid())
        return;
    // Asked anew for each pick, because the design on screen may have changed since the window was
    // opened; without one nothing is written.
    IDesign* design = d->target->designForPick();
    if (!design)
        return;
    XilinxManager::instance()->addTargetDeviceToDesign(design, d->window->currentArchitecture(),
        d->window->currentDevice(), d->window->currentPackage(), d->window->currentSpeed(),
        QString());
}

} // namespace Plugins
