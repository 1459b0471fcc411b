#pragma once

#include "tervaloncore_global.h"

#include <mimetypes/mimetype.h>

#include <QAbstractTableModel>
#include <QList>

namespace TervalonCore {

// A fixed list of mime types as a table: name, description, patterns and,
// optionally, the editor that opens each type by default. Rows can be dragged.
class TERVALONCORE_EXPORT MimeTypeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnName = 0, ColumnDescription = 1, ColumnPatterns = 2, ColumnDefaultEditor = 3 };

    explicit MimeTypeModel(const QList<MimeTypes::MimeType>& mime_types, bool show_default_editor = false,
                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // An invalid type past the end.
    MimeTypes::MimeType mimeTypeNameForRow(int row) const;

private:
    QString cellText(const MimeTypes::MimeType& type, int column) const;

    QList<MimeTypes::MimeType> m_mimeTypes;
    bool m_showDefaultEditor;
};

} // namespace TervalonCore
