#pragma once

#include "tervaloncore_global.h"

#include <mimetypes/mimetype.h>

#include <QModelIndex>
#include <QWidget>

#include <functional>

class QTableView;

namespace Ui {
class MimeTypeViewer;
}

namespace CoreGui {
class SearchBoxWidget;
}

namespace TervalonCore {

class MimeTypeModel;
struct MimeTypeViewerData;

// Every mime type of the shared mime database as a sortable table searched
// on one column at a time; optionally with the details of the clicked type,
// a button that opens the workbench's own mime-types file for editing, and
// the editor that opens each type by default. Rows can be dragged onto a
// structure's nodes.
class TERVALONCORE_EXPORT MimeTypeViewer : public QWidget
{
    Q_OBJECT

public:
    MimeTypeViewer(bool show_add_custom_type, bool show_default_editor, bool show_details,
                   QWidget* parent = nullptr);
    ~MimeTypeViewer() override;

    // Editor hosting registers who names a type's default editor and who
    // opens a file in an editor; the structures know nothing of editors.
    static void setDefaultEditorNameProvider(const std::function<QString(const QString&)>& provider);
    static void setFileEditorOpener(const std::function<bool(const QString&, QString*)>& opener);
    static QString defaultEditorName(const QString& mime_type_name);
    // Opens the file through the registered opener; false, with the reason,
    // when there is none or it fails.
    static bool openFileInEditor(const QString& file_path, QString* error = nullptr);

    void setMimeType(const MimeTypes::MimeType& mime_type);

    QTableView* tableView() const;
    CoreGui::SearchBoxWidget* searchBox() const;
    MimeTypeModel* model() const;

private slots:
    void handleSearchOptionsChanged();
    void handleSelectedObjectsChanged(const QModelIndex& index);
    void on_btnAddType_clicked();

private:
    Ui::MimeTypeViewer* ui;
    MimeTypeViewerData* d;
};

} // namespace TervalonCore
