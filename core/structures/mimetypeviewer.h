#pragma once

#include "tervaloncore_global.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace TervalonCore {

// A sortable, searchable table of every mime type of the shared mime
// database: name, description and suffixes, optionally the editor that opens
// each type by default.
class TERVALONCORE_EXPORT MimeTypeViewer : public QWidget
{
    Q_OBJECT

public:
    MimeTypeViewer(bool show_add_custom_type, bool show_default_editor, bool show_details, QWidget* parent = nullptr);

    // Who names the default editor of a mime type (the editor manager).
    static void setDefaultEditorNameProvider(const std::function<QString(const QString&)>& provider);

    QTableView* tableView() const { return m_table; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* addCustomTypeButton() const { return m_add; }
    void refresh();

signals:
    void mimeTypeClicked(const QString& name);

private:
    bool m_showDefaultEditor;
    QLineEdit* m_search;
    QPushButton* m_add;
    QTableView* m_table;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
};

} // namespace TervalonCore
