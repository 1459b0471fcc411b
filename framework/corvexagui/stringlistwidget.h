#pragma once

#include "corvexa_global.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QListWidgetItem;

namespace Ui {
class StringListWidget;
}

namespace CoreGui {

// Edits a list of strings, file paths or folder paths: add, edit in place,
// remove. Files and folders are added through a file dialog.
class CORVEXA_EXPORT StringListWidget : public QWidget
{
    Q_OBJECT

public:
    enum ListType { PlainStrings = 0, FilePaths = 1, Directories = 2 };

    explicit StringListWidget(const QStringList& strings = QStringList(),
                              Qt::ToolBarArea toolBarArea = Qt::TopToolBarArea, QWidget* parent = nullptr);
    ~StringListWidget() override;

    QStringList stringList() const;
    void setStringList(const QStringList& strings);
    int listType() const { return m_type; }
    void setListType(int type) { m_type = type; }
    void setFileOpenDialogFilter(const QString& filter) { m_filter = filter; }
    QString fileOpenDialogFilter() const { return m_filter; }
    void setOpenDialogPath(const QString& path) { m_dialogPath = path; }
    QString openDialogPath() const { return m_dialogPath; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    QAction* addAction() const { return m_add; }
    QAction* removeAction() const { return m_remove; }
    // Appends the strings that are not in the list yet.
    void addStrings(const QStringList& strings);

signals:
    void stringListChanged(const QStringList& strings);

private:
    void handleAdd();
    void handleRemove();
    void updateActions();
    QListWidgetItem* appendItem(const QString& text);

    Ui::StringListWidget* m_ui;
    QAction* m_add;
    QAction* m_remove;
    int m_type = PlainStrings;
    QString m_filter;
    QString m_dialogPath;
    bool m_readOnly = false;
};

} // namespace CoreGui
