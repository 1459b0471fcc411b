#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesign.h>

#include <corvexagui/observertablemodel.h>

#include <QItemDelegate>

namespace TervalonCore {

class DesignStructure;

// The table of a localization list: each row one of the design's own files
// or folders, its current path, where localization would put it under the
// destination, and the four choices localization reads from the item's
// properties. Nothing is cached: destinations and colours follow the disk.
class TERVALONCORE_EXPORT DesignLocalizationTableModel : public CoreGui::ObserverTableModel
{
    Q_OBJECT

public:
    explicit DesignLocalizationTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int logicalIndexDestination() const { return columnCount() - 5; }
    int logicalIndexAction() const { return columnCount() - 4; }
    int logicalIndexConflictHandling() const { return columnCount() - 3; }
    int logicalIndexProjectReference() const { return columnCount() - 2; }
    int logicalIndexTargetSpecification() const { return columnCount() - 1; }

    void setExistingFolderHandlingPolicy(Interfaces::IDesign::ExistingFolderHandling policy);
    void setStructure(DesignStructure* structure);
    void setDesignWorkingFolderPath(const QString& path);
    void setLocalizeToPath(const QString& path);

    Interfaces::IDesign::ExistingFolderHandling existingFolderHandlingPolicy() const { return m_policy; }
    DesignStructure* structure() const { return m_structure; }
    QString localizeToPath() const { return m_localizeTo; }

private:
    // The item's property of a choice column, or its default text.
    QVariant choiceText(QObject* object, int column) const;
    QString destinationBelowRoot(QObject* object) const;
    bool destinationsDimmed() const;
    QVariant destinationData(QObject* object, int role) const;
    QVariant nameForeground(QObject* object) const;

    QString m_localizeTo;
    QString m_workingFolder;
    DesignStructure* m_structure = nullptr;
    Interfaces::IDesign::ExistingFolderHandling m_policy = Interfaces::IDesign::ExistingFolderEmptyFirst;
};

// Edits the four choices of a localization table with combo boxes.
class TERVALONCORE_EXPORT DesignLocalizationDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit DesignLocalizationDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The choices offered in a column of the table (none for other columns).
    static QStringList choices(const QAbstractItemModel* model, int column);
};

} // namespace TervalonCore
