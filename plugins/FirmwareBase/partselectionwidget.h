#pragma once

#include "firmwarebase_global.h"

#include <QWidget>

class QModelIndex;
namespace Marrowkit {
class DetailsWidget;
}
namespace Ui {
class PartSelectionWidget;
}

namespace FirmwareBase {

class IPartCatalogue;

// The frame of a vendor's part selection: the vendor's chooser in one
// panel, and the team's frequently used parts of that vendor in a second,
// kept in the firmware team settings file below "Saved_Parts/<vendor>"
// (saved, updated, removed, made the default, and shown when picked).
class FIRMWAREBASE_EXPORT PartSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    // chooser becomes the first panel's widget. confirm_removal asks before
    // a saved part is taken from the shared file.
    PartSelectionWidget(IPartCatalogue* catalogue, QWidget* chooser, bool expand_saved_parts,
                        bool confirm_removal, QWidget* parent = nullptr);
    ~PartSelectionWidget() override;

    QStringList savedPartNames() const;

public slots:
    void refreshSavedParts();
    // The saved parts' summary names the picked part, if any.
    void refreshSummary();

private slots:
    void on_listParts_currentTextChanged(const QString& current_text);
    void on_listParts_clicked(const QModelIndex& index);
    void on_btnUpdateSelected_clicked();
    void on_btnRemoveSelected_clicked();
    void on_btnSaveCurrentPart_clicked();
    void on_btnSetCurrentPartDefault_clicked();

private:
    QString partGroup() const;
    void writeSavedPart(const QString& name);

    Ui::PartSelectionWidget* ui;
    IPartCatalogue* m_catalogue;
    Marrowkit::DetailsWidget* m_savedPartsPanel = nullptr;
    bool m_confirmRemoval;
};

} // namespace FirmwareBase
