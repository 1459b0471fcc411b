#pragma once

#include "corvexa_global.h"

#include <QWidget>

namespace Ui {
class SideWidgetFileSystem;
}

class QFileSystemModel;
class QModelIndex;

namespace CoreGui {

// A side widget that browses one folder of the file system. Double-clicking a
// file asks for it to be opened; releasing the path stops watching the folder
// so that it is no longer held open.
class CORVEXA_EXPORT SideWidgetFileSystem : public QWidget
{
    Q_OBJECT

public:
    explicit SideWidgetFileSystem(QWidget* parent = nullptr);
    ~SideWidgetFileSystem() override;

    QString path() const;
    // False, leaving the shown folder alone, when the folder does not exist.
    bool setPath(const QString& path);
    void releasePath();
    // Marks the file or folder in the view; a path outside the shown folder
    // clears the mark.
    void selectPath(const QString& path);
    QString selectedPath() const;

signals:
    void requestEditor(const QString& file_path);
    void pathChanged(const QString& path);

private:
    void handlePathEdited();
    void handleUp();
    void handleDoubleClicked(const QModelIndex& index);

    Ui::SideWidgetFileSystem* m_ui;
    QFileSystemModel* m_model = nullptr;
    QString m_path;
};

} // namespace CoreGui
