#pragma once

#include "tervaloncore_global.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QWidget>

class QMenu;

namespace Ui {
class FileSelectionWidget;
}

namespace CoreGui {
class ObserverWidget;
class TreeFileItem;
} // namespace CoreGui

namespace TervalonCore {

struct FileSelectionWidgetData;

// A flat, checkable list of file-system paths: the embedding dialog fills it,
// the user checks the rows an operation is to act on and the dialog reads the
// checked paths back. Paths are compared as the platform's file system
// compares them, so on Linux two paths differing in letter case are two rows.
class TERVALONCORE_EXPORT FileSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    enum WidgetMode { ModeFilesOnly = 0, ModeFilesAndAllParentFolders = 1 };
    Q_ENUM(WidgetMode)
    enum NonExistingItemHandlingPolicy { NonExistingItemsShow = 0, NonExistingItemsHide = 1 };
    Q_ENUM(NonExistingItemHandlingPolicy)

    explicit FileSelectionWidget(const QString& list_header_text = QString(),
                                 WidgetMode mode = ModeFilesOnly, QWidget* parent = nullptr);
    ~FileSelectionWidget() override;

    // Adds one path; honour_policy applies the non-existing item policy,
    // add_parents adds the parent folder rows (in ModeFilesAndAllParentFolders).
    // Null when nothing was added (hidden, or a row of that path exists).
    CoreGui::TreeFileItem* addPath(const QString& path, bool honour_policy = true, bool add_parents = true);
    void setPaths(const QStringList& paths);
    void setPaths(const QList<QFileInfo>& paths);
    QStringList getPaths(bool checked_only = true) const;
    void checkPaths(const QStringList& paths, bool uncheck_others = true);
    void checkAll();
    void uncheckAll();
    CoreGui::TreeFileItem* getItemForPath(const QString& path) const;
    QList<CoreGui::TreeFileItem*> getItemsUnderPath(const QString& path) const;
    bool removePath(const QString& path);
    void removeItem(CoreGui::TreeFileItem* item);
    void clear();
    int allPathsCount() const;
    void refresh();
    void startProcessingCycle();
    void endProcessingCycle();

    void setListHeaderText(const QString& text);
    QString listHeaderText() const;
    // The menu is not owned.
    void setContextMenu(QMenu* menu);
    QMenu* contextMenu() const;
    void setWidgetMode(WidgetMode mode);
    WidgetMode widgetMode() const;
    void setNonExistingItemHandlingPolicy(NonExistingItemHandlingPolicy policy);
    NonExistingItemHandlingPolicy nonExistingItemHandlingPolicy() const;
    void setRelativeDisplayPath(const QString& path);
    QString relativeDisplayPath() const;
    void setAutomaticParentDiscoveryExclusions(const QStringList& exclusions);
    QStringList automaticParentDiscoveryExclusions() const;

    CoreGui::ObserverWidget* listView() const;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void checkedPathsChanged(const QStringList& checked_paths);
    void pathDoubleClicked(const QString& path);
    void selectedPathsChanged(const QStringList& selected_paths);

private slots:
    void handleActivityChanges(const QList<QObject*>& active_objects, const QList<QObject*>& inactive_objects);
    void handleDoubleClick(QObject* obj);
    void handleSelectedObjectsChanged(const QList<QObject*>& new_selection);

private:
    CoreGui::TreeFileItem* addPathToList(const QString& path, bool display, bool honour_policy,
                                         const QIcon& icon, bool add_parents);
    QStringList parentPathsForItem(const QString& path, bool apply_exclusions) const;
    QString underRelativeDisplayPath(const QString& relative) const;
    void connectActivity(bool connect_filter);
    void installContextMenuFilter();

    Ui::FileSelectionWidget* ui;
    FileSelectionWidgetData* d;
};

} // namespace TervalonCore
