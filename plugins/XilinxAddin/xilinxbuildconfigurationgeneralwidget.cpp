/*
 * Shows a build configuration's Xilinx installation in a combo box and its target part in a
 * chooser inside a collapsible panel, and reports changes by signals instead of writing them down.
 * A subclass constructs the base with its scope, then hands its combo box and holder to
 * setUpForm(), which fills and connects them. refreshCurrentPart() carries the stored part into
 * the chooser; the two selection handlers carry picks the other way, out through deviceChanged()
 * and environmentChanged(). The presenting flag in Data keeps the first path from setting off the
 * second.
 */
#include "xilinxbuildconfigurationgeneralwidget.h"

#include "xilinxbuildconfigurationtemplate.h"
#include "xilinxdeviceselectionwidget.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>

#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QComboBox>
#include <QDebug>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace Plugins {

using TervalonCore::BuildStepProperty;

namespace {

// Gives the row whose text equals the name, letter case included, or -1. Passing that -1 on to
// setCurrentIndex() leaves the combo box with nothing selected.
int findExactly(const QComboBox* box, const QString& text)
{
    return box->findData(text, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

struct XilinxBuildConfigurationGeneralWidget::Data
{
    XilinxManager::EnvironmentScope scope = XilinxManager::ScopeIse;
    // Just the pointer is kept, so the text must outlive the widget, as the literals of the
    // subclasses do.
    const char* functionName = "";
    // The three widget pointers stay null until setUpForm() has run.
    QComboBox* environments = nullptr;
    XilinxDeviceSelectionWidget* devices = nullptr;
    Marrowkit::DetailsWidget* panel = nullptr;
    // Turns null by itself when the configuration is destroyed first, so uses of it test it
    // beforehand.
    QPointer<TervalonCore::BuildConfiguration> configuration;
    // Set while the configuration's own part is shown: that is no choice of
    // the user's, so nothing is reported back.
    bool presenting = false;
};

// Stores its arguments and nothing more: the subclass's form does not exist yet while the base is
// being constructed.
XilinxBuildConfigurationGeneralWidget::XilinxBuildConfigurationGeneralWidget(
    TervalonCore::BuildConfiguration* configuration, XilinxManager::EnvironmentScope scope,
    const char* function_name, QWidget* parent)
    : BuildStepConfigWidget(parent)
    , d(new Data)
{
    d->scope = scope;
    d->functionName = function_name;
    d->configuration = configuration;
}

XilinxBuildConfigurationGeneralWidget::~XilinxBuildConfigurationGeneralWidget()
{
    // Frees the struct alone; the widgets it points to are not deleted through it.
    delete d;
}

// The order matters: the combo box is filled and set before its signals are connected, so opening
// the widget does not look like a switch of the environment.
void XilinxBuildConfigurationGeneralWidget::setUpForm(QComboBox* environments, QWidget* holder)
{
    d->environments = environments;
    const QString configured = d->configuration
        ? d->configuration->getPropertyValueString(XilinxBuildConfigurationTemplate::kEnvironmentName)
        : QString();
    // Showing the configuration's installation makes none active.
    d->devices = new XilinxDeviceSelectionWidget(d->scope, configured, false, false, nullptr);
    d->devices->setEnvironmentSelectionVisible(false);
    // The chooser shows the configuration's installation, which this panel
    // hands it; the system's active one (which a run switches for the time
    // it runs) is not the configuration's.
    XilinxManager* xilinx = XilinxManager::instance();
    disconnect(xilinx, &XilinxManager::activeIseEnvironmentChanged, d->devices, nullptr);
    disconnect(xilinx, &XilinxManager::activeVivadoEnvironmentChanged, d->devices, nullptr);
    if (QLayout* layout = d->devices->layout())
        layout->setContentsMargins(0, 0, 0, 0);

    // A widget takes one layout at a time, so an existing one has to go before the new one is
    // installed; deleting null does nothing.
    delete holder->layout();
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    d->panel = new Marrowkit::DetailsWidget;
    d->panel->setWidget(d->devices);
    // This heading remains while the configuration's part is still the default, since
    // refreshCurrentPart() then returns before it touches the panel.
    d->panel->setSummaryText(QStringLiteral("<b>Target Device:</b> Specified by design"));
    d->panel->setState(Marrowkit::DetailsWidget::Collapsed);
    holder_layout->addWidget(d->panel, 0);

    // The first item added to an empty combo box becomes the current one, which would send a
    // change signal.
    environments->blockSignals(true);
    environments->addItems(this->environments());
    environments->blockSignals(false);
    const BuildStepProperty* property = d->configuration
        ? d->configuration->findConfigurationWideProperty(XilinxBuildConfigurationTemplate::kEnvironmentName,
                                                          false, QString())
        : nullptr;
    // Three cases: without the property the active installation is shown, a name in the list is
    // selected, and a name that is not in the list gets a placeholder row at the end. With two
    // installations the placeholder becomes row 2, and count() - 1 = 2 selects it.
    if (!property) {
        environments->setCurrentIndex(findExactly(environments, activeEnvironment()));
    } else if (findExactly(environments, property->valueString()) >= 0) {
        environments->setCurrentIndex(findExactly(environments, property->valueString()));
        d->devices->setActiveEnvironment(property->valueString());
    } else {
        environments->addItem(XilinxManager::unknownEnvironment());
        environments->setCurrentIndex(environments->count() - 1);
        d->devices->setActiveEnvironment(XilinxManager::unknownEnvironment());
    }

    // Connected after the installation was set above, so that step reports no device, but before
    // refreshCurrentPart(), whose heading for a valid part is written by this handler.
    connect(d->devices, &XilinxDeviceSelectionWidget::selectionChanged, this,
        &XilinxBuildConfigurationGeneralWidget::handleDeviceSelectionChanged);
    refreshCurrentPart();
    // This signal also comes from changes made in code, such as setIseEnvironment(), while
    // textActivated below comes from the user alone, even when the row picked is already the
    // current one. The name check there keeps the placeholder row from being made active.
    connect(environments, &QComboBox::currentIndexChanged, this, [this](int index) {
        handleEnvironmentSelectionChanged(d->environments->itemText(index));
    });
    // Only the user's own choice makes an installation the active one.
    connect(environments, &QComboBox::textActivated, this, [this](const QString& name) {
        if (this->environments().contains(name, Qt::CaseSensitive))
            makeActive(name);
    });
    if (d->scope == XilinxManager::ScopeVivado)
        connect(xilinx, &XilinxManager::vivadoEnvironmentsChanged, this,
            &XilinxBuildConfigurationGeneralWidget::refreshEnvironments);
    else
        connect(xilinx, &XilinxManager::iseEnvironmentsChanged, this,
            &XilinxBuildConfigurationGeneralWidget::refreshEnvironments);
}

// Asks the manager anew at each call, so the membership tests in the handlers see the present
// list.
QStringList XilinxBuildConfigurationGeneralWidget::environments() const
{
    XilinxManager* xilinx = XilinxManager::instance();
    return d->scope == XilinxManager::ScopeVivado ? xilinx->vivadoEnvironments()
                                                  : xilinx->iseEnvironments(true);
}

QString XilinxBuildConfigurationGeneralWidget::activeEnvironment() const
{
    XilinxManager* xilinx = XilinxManager::instance();
    return d->scope == XilinxManager::ScopeVivado ? xilinx->activeVivadoEnvironmentName()
                                                  : xilinx->activeIseEnvironmentName();
}

void XilinxBuildConfigurationGeneralWidget::makeActive(const QString& environment_name) const
{
    XilinxManager::instance()->setActiveEnvironmentName(d->scope, environment_name, false);
}

XilinxManager::EnvironmentScope XilinxBuildConfigurationGeneralWidget::environmentScope() const
{
    return d->scope;
}

// Empty both before setUpForm() and when no row is selected.
QString XilinxBuildConfigurationGeneralWidget::currentEnvironment() const
{
    return d->environments ? d->environments->currentText() : QString();
}

QString XilinxBuildConfigurationGeneralWidget::currentPart(
    XilinxManager::DeviceNameFormat format) const
{
    return d->devices ? d->devices->currentPart(format) : QString();
}

// Does not raise the presenting flag, so a valid part that the chooser announces here goes out as
// deviceChanged().
void XilinxBuildConfigurationGeneralWidget::setCurrentPart(const QString& architecture_name,
    const QString& device_name, const QString& package, const QString& speed)
{
    if (d->devices)
        d->devices->setCurrentPart(architecture_name, device_name, package, speed);
}

// Works for both families. A name that is not listed leaves the selection alone; another row goes
// through the normal change handler but does not make the installation active.
void XilinxBuildConfigurationGeneralWidget::setIseEnvironment(const QString& environment_name)
{
    const int index = findExactly(d->environments, environment_name);
    if (index >= 0)
        d->environments->setCurrentIndex(index);
}

// The controls change just when the base class accepts the new state. Needs setUpForm() to have
// run.
bool XilinxBuildConfigurationGeneralWidget::setReadOnly(bool read_only)
{
    if (!BuildStepConfigWidget::setReadOnly(read_only))
        return false;
    d->environments->setEnabled(!read_only);
    d->devices->setEnabled(!read_only);
    return true;
}

void XilinxBuildConfigurationGeneralWidget::refreshCurrentPart()
{
    if (!d->configuration || !d->devices)
        return;
    // Collected in the order architecture, device, package, speed, which setCurrentPart() and
    // isSamePart() rely on. One absent property ends the method before the chooser is touched.
    QStringList values;
    for (const QString& name : { XilinxBuildConfigurationTemplate::kArchitecture,
             XilinxBuildConfigurationTemplate::kDevice, XilinxBuildConfigurationTemplate::kPackage,
             XilinxBuildConfigurationTemplate::kSpeed }) {
        const BuildStepProperty* property
            = d->configuration->findConfigurationWideProperty(name, false, QString());
        if (!property) {
            qDebug() << d->functionName << "Can't find needed part info!";
            return;
        }
        values << property->valueString();
    }
    // Before the configuration knows its design there is no part to show.
    if (d->configuration->getPropertyMatchesDefault(XilinxBuildConfigurationTemplate::kPart))
        return;
    // The chooser's signals must find the flag set through both the selection and a possible
    // clearPart(); otherwise the template would take the stored part for a new choice of the user.
    d->presenting = true;
    // A speed grade that the list lacks would show as the first one: that
    // is another part, as is any part the chooser cannot find.
    const bool shown = d->devices->setCurrentPart(values.at(0), values.at(1), values.at(2), values.at(3))
        && isSamePart(d->devices->currentPartFields(), values);
    // The chooser never shows a part that a build would not use.
    if (!shown)
        d->devices->clearPart();
    d->presenting = false;
    // Written last, because the handler may already have put a similar but wrong part into the
    // heading while the chooser was being set.
    if (!shown)
        d->panel->setSummaryText(QStringLiteral("<b>Target Device: </b>") + configuredPart()
            + (d->devices->offersParts()
                    ? tr(" <font color='red'>(not offered by the selected environment: choose a part)</font>")
                    : tr(" <font color='red'>(the parts of the selected environment could not be read)</font>")));
}

bool XilinxBuildConfigurationGeneralWidget::isSamePart(const QStringList& shown, const QStringList& wanted)
{
    // Index 3 is the speed grade, the one field where letter case counts: "FF1156" matches
    // "ff1156", but "-1L" does not match "-1l". An empty wanted field is no match even against an
    // empty shown one, and value() makes a short list fail instead of reading past its end.
    for (int i = 0; i < 4; ++i) {
        const Qt::CaseSensitivity letters = i == 3 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (wanted.value(i).isEmpty() || shown.value(i).compare(wanted.value(i), letters) != 0)
            return false;
    }
    return true;
}

// The part a build of the configuration uses, as the run logs it.
QString XilinxBuildConfigurationGeneralWidget::configuredPart() const
{
    if (!d->configuration
        || d->configuration->getPropertyMatchesDefault(XilinxBuildConfigurationTemplate::kPart))
        return tr("none");
    return d->configuration->getPropertyValueString(XilinxBuildConfigurationTemplate::kPart);
}

void XilinxBuildConfigurationGeneralWidget::handleDeviceSelectionChanged(const QString& part_name)
{
    if (d->devices->currentPartValid()) {
        d->panel->setSummaryText(QStringLiteral("<b>Target Device: </b>") + part_name);
        if (!d->presenting)
            emit deviceChanged();
        return;
    }
    // While a stored part is being shown, refreshCurrentPart() writes the heading for a failure
    // itself.
    if (d->presenting)
        return;
    // An incomplete choice is not taken: the heading names the part that
    // stays and what the choice lacks.
    QStringList missing;
    if (d->devices->currentEnvironment().isEmpty())
        missing << tr("no environment");
    const QStringList fields = d->devices->currentPartFields();
    const QStringList names { tr("family"), tr("device"), tr("package"), tr("speed grade") };
    // The names follow the order of currentPartFields(); a field beyond the end of a short list
    // counts as lacking.
    for (int i = 0; i < names.size(); ++i) {
        if (fields.value(i).isEmpty())
            missing << tr("no %1").arg(names.at(i));
    }
    // Three entries become "no device, no package and no speed grade", two are joined by "and"
    // alone, and one stands as it is.
    const QString lacks = missing.size() > 1
        ? QStringList(missing.mid(0, missing.size() - 1)).join(QStringLiteral(", ")) + tr(" and ")
            + missing.constLast()
        : missing.value(0);
    d->panel->setSummaryText(QStringLiteral("<b>Target Device: </b>") + configuredPart()
        + tr(" <font color='red'>(the part chosen below has %1: it is not taken)</font>").arg(lacks));
}

void XilinxBuildConfigurationGeneralWidget::handleEnvironmentSelectionChanged(
    const QString& new_text)
{
    // The placeholder row goes once a real installation is chosen. Its removal is done with
    // signals blocked so that a shift of the current row cannot enter this handler again, and the
    // former blocking state is put back, not simply switched off.
    if (environments().contains(new_text, Qt::CaseSensitive)) {
        const int unknown = findExactly(d->environments, XilinxManager::unknownEnvironment());
        if (unknown >= 0) {
            const bool blocked = d->environments->blockSignals(true);
            d->environments->removeItem(unknown);
            d->environments->blockSignals(blocked);
        }
    }
    // The chooser has to switch first: the template answers the signal with a refresh that calls
    // refreshCurrentPart(), which looks for the part in the chooser's installation.
    d->devices->setActiveEnvironment(new_text);
    emit environmentChanged(new_text);
}

void XilinxBuildConfigurationGeneralWidget::refreshEnvironments()
{
    const QStringList known = environments();
    const QString previous = currentEnvironment();
    QString wanted = previous;
    // A selection that is gone, the placeholder included, gives way to the active installation.
    if (wanted.isEmpty() || !known.contains(wanted, Qt::CaseSensitive))
        wanted = activeEnvironment();
    // Clearing and refilling would otherwise pass an empty name and then the first row on to the
    // handler.
    const bool blocked = d->environments->blockSignals(true);
    d->environments->clear();
    d->environments->addItems(known);
    d->environments->setCurrentIndex(findExactly(d->environments, wanted));
    d->environments->blockSignals(blocked);
    // The handler is called by hand since the signals were blocked. If A was shown and still
    // exists, nothing is reported; if A is gone and B is active, the switch to B is reported once.
    if (wanted != previous)
        handleEnvironmentSelectionChanged(wanted);
}

} // namespace Plugins
