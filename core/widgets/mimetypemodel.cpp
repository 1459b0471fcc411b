#include "mimetypemodel.h"

#include "mimetypeviewer.h"

namespace TervalonCore {

MimeTypeModel::MimeTypeModel(const QList<MimeTypes::MimeType>& mime_types, bool show_default_editor,
                             QObject* parent)
    : QAbstractTableModel(parent), m_mimeTypes(mime_types), m_showDefaultEditor(show_default_editor)
{
}

int MimeTypeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_mimeTypes.size());
}

int MimeTypeModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_showDefaultEditor ? 4 : 3;
}

Qt::ItemFlags MimeTypeModel::flags(const QModelIndex&) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

QVariant MimeTypeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    if (index.row() >= m_mimeTypes.size() || index.column() >= columnCount())
        return QVariant();
    return cellText(m_mimeTypes.at(index.row()), index.column());
}

QString MimeTypeModel::cellText(const MimeTypes::MimeType& type, int column) const
{
    switch (column) {
    case ColumnName:
        return type.name();
    case ColumnDescription:
        return type.comment() == type.name() ? QString() : type.comment();
    case ColumnPatterns:
        return type.globPatterns().join(QLatin1Char(';'));
    case ColumnDefaultEditor:
        return MimeTypeViewer::defaultEditorName(type.name());
    default:
        return QString();
    }
}

QVariant MimeTypeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    switch (section) {
    case ColumnName:
        return tr("Mime-Type");
    case ColumnDescription:
        return tr("Description");
    case ColumnPatterns:
        return tr("Pattern(s)");
    case ColumnDefaultEditor:
        return m_showDefaultEditor ? QVariant(tr("Default Editor")) : QVariant();
    default:
        return QVariant();
    }
}

MimeTypes::MimeType MimeTypeModel::mimeTypeNameForRow(int row) const
{
    if (row < 0 || row >= m_mimeTypes.size())
        return MimeTypes::MimeType();
    return m_mimeTypes.at(row);
}

} // namespace TervalonCore
