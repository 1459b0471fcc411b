/*
 * Lets the user pick a part in a vendor's chooser or from a list of saved ones, and moves part
 * fields between the catalogue and a shared INI file. Picking a row reads the fields from the file
 * and hands them to the catalogue; saving and updating write the catalogue's current fields back.
 * The list holds names alone, and the file is opened anew for each access, so the save, update and
 * remove handlers check a name against the file rather than the list. The vendor's name from the
 * catalogue selects the group that these accesses share.
 */
#include "partselectionwidget.h"
#include "ui_partselectionwidget.h"

#include "firmwaredesignmanager.h"
#include "ipartcatalogue.h"

#include <corvexacore/questions.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QSettings>

namespace FirmwareBase {

namespace {

// The value inside a saved part's own group that holds its list of fields. Part "A" of vendor "V"
// is stored at "Saved_Parts/V/A/part_name".
const QString kPartSelectionKey = QStringLiteral("part_name");

// Asked for at each access and not cached, so a changed path takes effect at the next read or
// write.
QString partSelectionTeamSettings()
{
    return FirmwareDesignManager::instance()->sharedFirmwareSettingsPath();
}

} // namespace

// The catalogue is used already during construction, when the list is first filled, and is not
// deleted here: it must be valid now and outlive the use of this widget.
PartSelectionWidget::PartSelectionWidget(IPartCatalogue* catalogue, QWidget* chooser, bool expand_saved_parts,
                                         bool confirm_removal, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PartSelectionWidget)
    , m_catalogue(catalogue)
    , m_confirmRemoval(confirm_removal)
{
    // Besides building the form, setupUi connects the on_<object>_<signal> slots by name, so
    // renaming a list, button or slot on one side alone breaks the connection without a compile
    // error.
    ui->setupUi(this);
    auto* part_panel = new Marrowkit::DetailsWidget;
    part_panel->setWidget(chooser);
    part_panel->setState(Marrowkit::DetailsWidget::NoSummary);
    ui->layoutPanels->insertWidget(0, part_panel);
    m_savedPartsPanel = new Marrowkit::DetailsWidget;
    ui->layoutPanels->insertWidget(1, m_savedPartsPanel);
    m_savedPartsPanel->setWidget(ui->widgetFrequentlyUsedParts);
    m_savedPartsPanel->setState(expand_saved_parts ? Marrowkit::DetailsWidget::Expanded
                                                   : Marrowkit::DetailsWidget::Collapsed);
    m_savedPartsPanel->setSummaryText(QStringLiteral("<b>Frequently Used Parts</b>"));
    refreshSavedParts();
    connect(FirmwareDesignManager::instance(), &FirmwareDesignManager::sharedFirmwareSettingsPathChanged, this,
            &PartSelectionWidget::refreshSavedParts);
}

PartSelectionWidget::~PartSelectionWidget()
{
    delete ui;
}

QString PartSelectionWidget::partGroup() const
{
    return QStringLiteral("Saved_Parts/") + m_catalogue->partVendor();
}

QStringList PartSelectionWidget::savedPartNames() const
{
    // Each saved part is a child group of the vendor's group, so the group names are the part
    // names; a missing file or group gives an empty list.
    QSettings settings(partSelectionTeamSettings(), QSettings::IniFormat);
    settings.beginGroup(partGroup());
    return settings.childGroups();
}

void PartSelectionWidget::refreshSavedParts()
{
    ui->listParts->clear();
    ui->listParts->addItems(savedPartNames());
}

void PartSelectionWidget::refreshSummary()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    m_savedPartsPanel->setSummaryText(item ? QStringLiteral("<b>Frequently Used Parts: </b>") + item->text()
                                           : QStringLiteral("<b>Frequently Used Parts</b>"));
}

void PartSelectionWidget::on_listParts_currentTextChanged(const QString& current_text)
{
    QStringList part;
    if (!current_text.isEmpty())
        part = QSettings(partSelectionTeamSettings(), QSettings::IniFormat)
                   .value(partGroup() + QLatin1Char('/') + current_text + QLatin1Char('/') + kPartSelectionKey)
                   .toStringList();
    // Stored fields are shown only if their number fits the catalogue: with four fields expected,
    // a stored list of three, or the empty list of a missing entry, leaves the chooser as it was
    // and disables both buttons.
    const bool valid = part.size() == m_catalogue->partFieldCount();
    if (valid)
        m_catalogue->showPart(part);
    ui->btnUpdateSelected->setEnabled(valid);
    ui->btnRemoveSelected->setEnabled(valid);
}

// Clicking the row that is already current emits no text change, so the click itself reloads the
// part, for instance after the chooser was changed by hand.
void PartSelectionWidget::on_listParts_clicked(const QModelIndex&)
{
    if (QListWidgetItem* item = ui->listParts->currentItem())
        on_listParts_currentTextChanged(item->text());
}

void PartSelectionWidget::writeSavedPart(const QString& name)
{
    QSettings settings(partSelectionTeamSettings(), QSettings::IniFormat);
    settings.setValue(partGroup() + QLatin1Char('/') + name + QLatin1Char('/') + kPartSelectionKey,
                      m_catalogue->currentPartFields());
    settings.sync();
}

void PartSelectionWidget::on_btnSaveCurrentPart_clicked()
{
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Save Part Information"), tr("Part Name:"),
                                                  tr("New Part Name"), &ok, QLineEdit::Normal);
    if (!ok || name.isEmpty())
        return;
    // A separator would file the part in nested groups that the list never
    // shows, so the part would be saved and lost at once.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        Core::Questions::information(nullptr, tr("Invalid Part Name"),
                                     tr("The part name \"%1\" holds a \"/\" or \"\\\", which part names cannot "
                                        "hold. The part was not saved.")
                                         .arg(name));
        return;
    }
    const bool exists = savedPartNames().contains(name);
    if (exists
        && Core::Questions::question(nullptr, tr("Duplicate Parts Found"),
                                     tr("A saved part with the same name already exists, do you want to update it?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    writeSavedPart(name);
    if (!exists) {
        ui->listParts->addItem(name);
        ui->listParts->sortItems(Qt::AscendingOrder);
    }
}

void PartSelectionWidget::on_btnUpdateSelected_clicked()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    // The name may have left the shared file since the list was filled; without this check an
    // update would create the part again.
    if (item && savedPartNames().contains(item->text()))
        writeSavedPart(item->text());
}

void PartSelectionWidget::on_btnRemoveSelected_clicked()
{
    QListWidgetItem* item = ui->listParts->currentItem();
    if (!item || !savedPartNames().contains(item->text()))
        return;
    // Copied before the question opens, because a refresh while the dialog is up would delete the
    // item.
    const QString name = item->text();
    // The team file is shared: a removal takes the part from everyone.
    if (m_confirmRemoval
        && Core::Questions::question(nullptr, tr("Remove Saved Part"),
                                     tr("Do you want to remove the saved part \"%1\"? It is removed for everyone "
                                        "who shares the team settings file.")
                                         .arg(name),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    {
        QSettings settings(partSelectionTeamSettings(), QSettings::IniFormat);
        // Removing the group takes all keys below it, so the name no longer appears among the
        // child groups.
        settings.remove(partGroup() + QLatin1Char('/') + name);
        settings.sync();
    }
    ui->listParts->blockSignals(true);
    ui->listParts->clear();
    ui->listParts->addItems(savedPartNames());
    ui->listParts->blockSignals(false);
}

void PartSelectionWidget::on_btnSetCurrentPartDefault_clicked()
{
    // Takes what the chooser holds now, which may differ from the picked saved part.
    m_catalogue->makeDefaultPart(m_catalogue->currentPartFields());
}

} // namespace FirmwareBase
