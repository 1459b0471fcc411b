#include "designlocalizationtablemodel.h"

#include <corvexacore/pathhelpers.h>
#include <corvexacore/sharedvalue.h>
#include <interfaces/designpropertynames.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/treefileitem.h>

#include <QBrush>
#include <QComboBox>
#include <QDir>
#include <QFile>

namespace TervalonCore {

namespace {

using Core::FileUtils;

const char kStructureTarget[] = "Design Structure Specification";
const char kPlaceInRoot[] = "Place In Root";
const QColor kGreen(QStringLiteral("#00aa00"));

QString separator()
{
    return QString(QDir::separator());
}

using Core::sharedValue;

// The folder, relative to the working folder, where a file's own design
// places it; empty for a file that maps to no node.
QString fileFolderBelowRoot(DesignFile* file)
{
    QString folder = file->workingFolderPathInDatabase(false, false);
    if (folder.startsWith(QLatin1String("INVALID_")))
        return QString();
    if (Interfaces::IDesign* design = file->design()) {
        const QString working_folder = design->workingFolderPath();
        if (!working_folder.isEmpty() && FileUtils::pathStartsWith(folder, working_folder, Qt::CaseInsensitive))
            folder = QDir(working_folder).relativeFilePath(folder);
    }
    return folder == QLatin1String(".") ? QString() : folder;
}

} // namespace

DesignLocalizationTableModel::DesignLocalizationTableModel(QObject* parent)
    : CoreGui::ObserverTableModel(parent)
{}

int DesignLocalizationTableModel::rowCount(const QModelIndex& parent) const
{
    return CoreGui::ObserverTableModel::rowCount(parent);
}

int DesignLocalizationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CoreGui::ObserverTableModel::columnCount(parent) + 5;
}

void DesignLocalizationTableModel::setExistingFolderHandlingPolicy(Interfaces::IDesign::ExistingFolderHandling policy)
{
    beginResetModel();
    m_policy = policy;
    endResetModel();
}

void DesignLocalizationTableModel::setStructure(DesignStructure* structure)
{
    beginResetModel();
    m_structure = structure;
    endResetModel();
}

void DesignLocalizationTableModel::setDesignWorkingFolderPath(const QString& path)
{
    beginResetModel();
    m_workingFolder = path;
    endResetModel();
}

void DesignLocalizationTableModel::setLocalizeToPath(const QString& path)
{
    beginResetModel();
    m_localizeTo = path;
    endResetModel();
}

QVariant DesignLocalizationTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const int n = columnCount();
    if (section == n - 1)
        return tr("Target Specification");
    if (section == n - 2)
        return tr("Design Reference");
    if (section == n - 3)
        return tr("Conflict Handling");
    if (section == n - 4)
        return tr("Action");
    if (section == n - 5)
        return tr("Destination Path");
    if (section == columnPosition(ColumnName))
        return tr("Current Path");
    return QVariant();
}

QVariant DesignLocalizationTableModel::choiceText(QObject* object, int column) const
{
    const char* name = nullptr;
    QString fallback;
    if (column == logicalIndexAction()) {
        name = Constants::LOCALIZE_MODE;
        fallback = QStringLiteral("Copy");
    } else if (column == logicalIndexConflictHandling()) {
        name = Constants::LOCALIZE_CONFLICT_HANDLING;
        fallback = QStringLiteral("Overwrite");
    } else if (column == logicalIndexProjectReference()) {
        name = Constants::LOCALIZE_REFERENCE;
        fallback = QStringLiteral("New Paths");
    } else {
        name = Constants::LOCALIZE_TARGET_PATH;
        fallback = QLatin1String(kStructureTarget);
    }
    const QVariant value = sharedValue(object, name);
    return value.isValid() ? value.toString() : fallback;
}

// Where the item goes, below the destination; empty when it cannot be told.
QString DesignLocalizationTableModel::destinationBelowRoot(QObject* object) const
{
    auto* item = qobject_cast<CoreGui::TreeFileItem*>(object);
    if (!item || !m_structure)
        return QString();
    const QString target = choiceText(object, logicalIndexTargetSpecification()).toString();
    auto* file = qobject_cast<DesignFile*>(object);
    auto* folder = qobject_cast<DesignFolder*>(object);
    if (target == QLatin1String(kStructureTarget)) {
        if (file)
            return separator() + fileFolderBelowRoot(file) + separator() + file->fileName();
        if (folder)
            return separator() + ItemStructureLookup::workingFolderPathForFolder(m_structure, folder);
        return QString();
    }
    if (target == QLatin1String(kPlaceInRoot)) {
        if (folder && folder->isRelative())
            return separator() + folder->filePath();
        return separator() + item->fileName();
    }
    return QString();
}

bool DesignLocalizationTableModel::destinationsDimmed() const
{
    // A destination that is emptied first has nothing in the way.
    return m_workingFolder != m_localizeTo && m_policy == Interfaces::IDesign::ExistingFolderEmptyFirst;
}

QVariant DesignLocalizationTableModel::destinationData(QObject* object, int role) const
{
    const QString below = destinationBelowRoot(object);
    if (role == Qt::DisplayRole)
        return below.isEmpty() ? QVariant() : QVariant(Core::cleanNativePath(below));
    if (role != Qt::ToolTipRole && role != Qt::ForegroundRole)
        return QVariant();
    if (destinationsDimmed() || below.isEmpty())
        return QVariant();
    const QString full = Core::cleanNativePath(m_localizeTo + below);
    if (!QFile::exists(full))
        return role == Qt::ToolTipRole ? QVariant(full) : QVariant();
    auto* item = qobject_cast<CoreGui::TreeFileItem*>(object);
    const bool same = full.compare(item->actualFilePath(), Qt::CaseInsensitive) == 0;
    if (role == Qt::ForegroundRole)
        return QBrush(same ? kGreen : QColor(Qt::red));
    return full
        + (same ? tr("<br>The destination and source paths are identical.")
                : tr("<br>A file with the same name already exists at the destination path."));
}

QVariant DesignLocalizationTableModel::nameForeground(QObject* object) const
{
    auto* item = qobject_cast<CoreGui::TreeFileItem*>(object);
    if (!item)
        return QVariant();
    if (!item->exists())
        return QBrush(Qt::red);
    if (FileUtils::pathStartsWith(item->actualFilePath(), m_localizeTo, Qt::CaseInsensitive))
        return QBrush(destinationsDimmed() ? QColor(Qt::magenta) : kGreen);
    return QVariant();
}

QVariant DesignLocalizationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    QObject* object = objectForIndex(index);
    const int column = index.column();
    if (column == columnPosition(ColumnName)) {
        auto* item = qobject_cast<CoreGui::TreeFileItem*>(object);
        if (role == Qt::DisplayRole)
            return item ? QVariant(Core::cleanNativePath(item->filePath())) : QVariant();
        if (role == Qt::ToolTipRole)
            return item ? QVariant(Core::cleanNativePath(item->actualFilePath())) : QVariant();
        if (role == Qt::ForegroundRole)
            return nameForeground(object);
        return CoreGui::ObserverTableModel::data(index, role);
    }
    if (column < logicalIndexDestination())
        return CoreGui::ObserverTableModel::data(index, role);
    if (column == logicalIndexDestination())
        return object ? destinationData(object, role) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return object ? choiceText(object, column) : QVariant();
}

bool DesignLocalizationTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int column = index.column();
    if (!index.isValid() || column <= logicalIndexDestination()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return CoreGui::ObserverTableModel::setData(index, value, role);
    QObject* object = objectForIndex(index);
    if (!object)
        return true;
    const char* name = column == logicalIndexTargetSpecification() ? Constants::LOCALIZE_TARGET_PATH
        : column == logicalIndexProjectReference()                 ? Constants::LOCALIZE_REFERENCE
        : column == logicalIndexConflictHandling() ? Constants::LOCALIZE_CONFLICT_HANDLING
                                                   : Constants::LOCALIZE_MODE;
    Core::ObjectManager::setSharedProperty(object, QLatin1String(name), value);
    emit dataChanged(index, index);
    if (column == logicalIndexTargetSpecification()) {
        const QModelIndex destination = this->index(index.row(), logicalIndexDestination());
        emit dataChanged(destination, destination);
    } else if (column == logicalIndexAction()) {
        const QModelIndex reference = this->index(index.row(), logicalIndexProjectReference());
        emit dataChanged(reference, reference);
    }
    return true;
}

Qt::ItemFlags DesignLocalizationTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int column = index.column();
    if (column < logicalIndexDestination())
        return CoreGui::ObserverTableModel::flags(index);
    const Qt::ItemFlags base = Qt::ItemIsSelectable;
    const Qt::ItemFlags editable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
    QObject* object = objectForIndex(index);
    if (column == logicalIndexTargetSpecification())
        return base | (qobject_cast<DesignFile*>(object) ? editable : Qt::ItemFlags());
    if (column == logicalIndexProjectReference())
        return base
            | (data(this->index(index.row(), logicalIndexAction())).toString() == QLatin1String("Copy")
                   ? editable
                   : Qt::ItemFlags());
    if (column == logicalIndexConflictHandling()) {
        const QBrush brush = data(this->index(index.row(), logicalIndexDestination()), Qt::ForegroundRole)
                                 .value<QBrush>();
        return base | (brush.color() == QColor(Qt::red) ? editable : Qt::ItemFlags());
    }
    if (column == logicalIndexAction())
        return base | editable;
    return base | Qt::ItemIsEnabled;
}

DesignLocalizationDelegate::DesignLocalizationDelegate(QObject* parent)
    : QItemDelegate(parent)
{}

QStringList DesignLocalizationDelegate::choices(const QAbstractItemModel* model, int column)
{
    const int n = model->columnCount();
    if (column == n - 4)
        return {QStringLiteral("Copy"), QStringLiteral("Move")};
    if (column == n - 3)
        return {Interfaces::IDesign::localizeConflictHandlingToString(Interfaces::IDesign::ConflictOverwrite),
                Interfaces::IDesign::localizeConflictHandlingToString(Interfaces::IDesign::ConflictSkip)};
    if (column == n - 2)
        return {QStringLiteral("Old Paths"), QStringLiteral("New Paths")};
    if (column == n - 1)
        return {Interfaces::IDesign::localizeTargetPathsToString(Interfaces::IDesign::DesignStructureSpecification),
                Interfaces::IDesign::localizeTargetPathsToString(Interfaces::IDesign::PlaceInRoot)};
    return {};
}

QWidget* DesignLocalizationDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex& index) const
{
    const QStringList offered = choices(index.model(), index.column());
    if (offered.isEmpty() || index.data(Qt::DisplayRole).userType() != QMetaType::QString)
        return nullptr;
    auto* combo = new QComboBox(parent);
    for (const QString& text : offered)
        combo->addItem(QIcon(), text);
    return combo;
}

void DesignLocalizationDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const QVariant value = index.data(Qt::EditRole);
    if (!combo || value.userType() != QMetaType::QString)
        return;
    combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void DesignLocalizationDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    const QVariant value = index.data(Qt::EditRole).userType() == QMetaType::QString
                               ? QVariant(combo->currentText())
                               : QVariant();
    model->setData(index, value, Qt::EditRole);
}

void DesignLocalizationDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace TervalonCore
