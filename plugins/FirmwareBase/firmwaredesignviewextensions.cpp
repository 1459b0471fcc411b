/*
 * Fits firmware designs into the general design views: it colours files still to be generated,
 * supplies the design type's icon, describes the folder property for core search paths and builds
 * a settings page. The page's browse buttons only set the text of their line edits; the edits'
 * change signals then lead to the handlers that store the value. So typed and chosen paths take
 * the same way. The repository path goes straight into the local settings, the team settings path
 * through the manager. The match strings for ungenerated files are read once, on construction.
 */
#include "firmwaredesignviewextensions.h"

#include "firmwaredesignmanager.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QToolButton>
#include <QWizardPage>

namespace FirmwareBase {

namespace {

const char kChipIcon[] = ":/icons/chip_48x48.png";

// A line edit with a browse button beside it.
QWidget* pathRow(const QString& name, const QString& text, const QString& tool_tip, QLineEdit** edit,
                 QToolButton** button)
{
    // Row, edit and button start without a parent. The layout hands the last two to the row, and
    // the row gets its own parent when the caller adds it to a form.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *edit = new QLineEdit(text);
    (*edit)->setObjectName(QStringLiteral("txt") + name);
    (*edit)->setToolTip(tool_tip);
    *button = new QToolButton;
    (*button)->setObjectName(QStringLiteral("btnBrowse") + name);
    (*button)->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    (*button)->setAutoRaise(true);
    layout->addWidget(*edit);
    layout->addWidget(*button);
    return row;
}

} // namespace

struct FirmwareDesignViewExtensions::Data
{
    QStringList ungeneratedMatchStrings;
    // These pointers turn null when the page's widgets are destroyed, which is what the browse
    // handlers test for.
    QPointer<QLineEdit> repositoryEdit;
    QPointer<QLineEdit> teamSettingsEdit;
    // Filled by the first call of wizardPages() and handed out again by later ones.
    QMap<int, QWizardPage*> pages;
};

FirmwareDesignViewExtensions::FirmwareDesignViewExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("FirmwareDesignViewExtensions"));
    const QSettings team(FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(), QSettings::IniFormat);
    d->ungeneratedMatchStrings = team.value(QStringLiteral("General/ungenerated_match_strings")).toStringList();
    // A missing or empty setting falls back to these three endings, so the list is never empty
    // after construction.
    if (d->ungeneratedMatchStrings.isEmpty())
        d->ungeneratedMatchStrings = {QStringLiteral("_entity"), QStringLiteral("_fsm"), QStringLiteral("_struct")};
}

FirmwareDesignViewExtensions::~FirmwareDesignViewExtensions()
{
    delete d;
}

QStringList FirmwareDesignViewExtensions::ungeneratedMatchStrings() const
{
    return d->ungeneratedMatchStrings;
}

// Gives a colour only for the foreground of a file that belongs to a firmware design, doesn't
// exist and ends with one of the match strings. Everything else gets an invalid value, meaning no
// answer.
QVariant FirmwareDesignViewExtensions::customItemRoleData(int role, CoreGui::TreeFileItem* item,
                                                          const QString& designWidgetName)
{
    Q_UNUSED(designWidgetName)
    auto* file = qobject_cast<TervalonCore::DesignFile*>(item);
    TervalonCore::Interfaces::IDesign* design = file ? file->design() : nullptr;
    if (!design || design->designTypeName() != FirmwareDesignManager::firmwareDesignTypeName()
        || role != Qt::ForegroundRole || file->exists())
        return QVariant();
    const QString base_name = file->baseName();
    for (const QString& match_string : std::as_const(d->ungeneratedMatchStrings)) {
        // Case counts here, unlike in the matching of architectures: "_fsm" fits "alu_fsm" but not
        // "ALU_FSM".
        if (!match_string.isEmpty() && base_name.endsWith(match_string, Qt::CaseSensitive))
            return QVariant::fromValue(FirmwareDesignManager::instance()->colorFileUngenerated());
    }
    return QVariant();
}

QIcon FirmwareDesignViewExtensions::designTypeIcon(const QString& designTypeName)
{
    // Other design types get a null icon.
    return designTypeName == FirmwareDesignManager::firmwareDesignTypeName() ? QIcon(QLatin1String(kChipIcon)) : QIcon();
}

QMap<int, QWizardPage*> FirmwareDesignViewExtensions::wizardPages() const
{
    // The page is built once, so its edits start with the paths that were in force at the first
    // call.
    if (!d->pages.isEmpty())
        return d->pages;
    auto* page = new QWizardPage;
    page->setObjectName(QStringLiteral("FirmwareEnvironmentSettingsPage"));
    page->setTitle(QStringLiteral("Firmware Environment Settings"));
    FirmwareDesignManager* manager = FirmwareDesignManager::instance();
    QLineEdit* repository = nullptr;
    QToolButton* browse_repository = nullptr;
    QWidget* repository_row = pathRow(QStringLiteral("FirmwareRepository"), manager->pathFirmwareRepository(),
                                      tr("This is the path of your firmware repository"), &repository,
                                      &browse_repository);
    QLineEdit* team = nullptr;
    QToolButton* browse_team = nullptr;
    QWidget* team_row = pathRow(QStringLiteral("TeamSettingsFile"), manager->sharedFirmwareSettingsPath(),
                                tr("This is the path used by your team to store shared firmware settings"), &team,
                                &browse_team);
    // The method is const, but the slots connected below change the object, so connect needs a
    // pointer that isn't const.
    auto* self = const_cast<FirmwareDesignViewExtensions*>(this);
    connect(browse_repository, &QToolButton::clicked, self, &FirmwareDesignViewExtensions::handleBrowseRepository);
    // The edits got their text in pathRow(), before this connection, so building the page doesn't
    // write the settings.
    connect(repository, &QLineEdit::textChanged, self, &FirmwareDesignViewExtensions::handleRepositoryChanged);
    connect(browse_team, &QToolButton::clicked, self, &FirmwareDesignViewExtensions::handleBrowseTeamSettingsFile);
    connect(team, &QLineEdit::textChanged, self, &FirmwareDesignViewExtensions::handleTeamSettingsFileChanged);
    auto* form = new QFormLayout(page);
    form->addRow(tr("&Firmware repository:"), repository_row);
    form->addRow(tr("&Shared firmware team settings:"), team_row);
    // The browse handlers do nothing until these are set.
    d->repositoryEdit = repository;
    d->teamSettingsEdit = team;
    d->pages.insert(WizardPageId, page);
    return d->pages;
}

QList<Core::PropertySpecification> FirmwareDesignViewExtensions::availableProperties() const
{
    Core::PropertySpecification folder;
    // The name has to be the one getCoreSearchPath() reads, or a mark set through this property
    // would have no effect.
    folder.setPropertyName(FirmwareDesignManager::coreSearchPathProperty());
    folder.setClassName(QStringLiteral("TervalonCore::DesignFolder"));
    folder.setDescription(tr("Specifies that this directory contains cores (blackboxes) used in the design."));
    folder.setType(QMetaType::Bool);
    return {folder};
}

void FirmwareDesignViewExtensions::handleBrowseRepository()
{
    if (!d->repositoryEdit)
        return;
    const QString folder = Core::Questions::getExistingDirectory(nullptr, tr("Select Firmware Repository Folder:"),
                                                                 d->repositoryEdit->text());
    // An empty answer means that nothing was chosen, and the old path stays. Otherwise setText()
    // triggers handleRepositoryChanged(), which stores the path.
    if (!folder.isEmpty())
        d->repositoryEdit->setText(folder);
}

// Runs at each change of the text, so partly typed paths are stored as well. The settings are
// written when the object goes out of scope; pathFirmwareRepository() then finds the file changed
// and reads the path again.
void FirmwareDesignViewExtensions::handleRepositoryChanged(const QString& text)
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), text);
}

void FirmwareDesignViewExtensions::handleBrowseTeamSettingsFile()
{
    if (!d->teamSettingsEdit)
        return;
    const QString file = Core::Questions::getOpenFileName(nullptr, tr("Select Team Settings File:"),
                                                          d->teamSettingsEdit->text(),
                                                          tr("Team Settings File (*.ini)"));
    // As with the repository, only a real choice replaces the text, and the change signal does the
    // storing.
    if (!file.isEmpty())
        d->teamSettingsEdit->setText(file);
}

void FirmwareDesignViewExtensions::handleTeamSettingsFileChanged(const QString& text)
{
    // The manager drops a path equal to its own; any other is saved and announced by its signal,
    // on each keystroke if typed. An emptied field brings the default file back.
    FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(text);
}

} // namespace FirmwareBase
