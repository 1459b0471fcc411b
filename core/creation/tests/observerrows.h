#pragma once

#include <corvexagui/observerwidget.h>

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

namespace CreationTests {

// The names an observer view of a creation dialog lists, top to bottom.
inline QStringList names(const CoreGui::ObserverWidget* view)
{
    QStringList result;
    QTableView* table = view->tableView();
    for (int row = 0; row < table->model()->rowCount(); ++row)
        result << table->model()->index(row, 0).data().toString();
    return result;
}

} // namespace CreationTests
