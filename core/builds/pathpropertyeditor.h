/*
 * Declares a widget that edits one path or a list of paths, and the dialog it opens for lists. The
 * property type is fixed at construction and decides what browsing offers. For lists, the
 * separator has to be set before the values, since the text is joined and split with it.
 */
#pragma once

#include "buildstepproperty.h"
#include "tervaloncore_global.h"

#include <QDialog>
#include <QWidget>

namespace Ui {
// Only declared here, so users of this header do not need the generated form headers; deleting the
// forms needs the full types, which keeps the destructors in the source file.
class PathPropertyEditor;
class PathPropertyEditorListWrapper;
} // namespace Ui

namespace CoreGui {
class StringListWidget;
}

namespace TervalonCore {

// A line edit with a browse button for one file, one folder or a list of
// either; lists are shown joined with the property's separator.
class TERVALONCORE_EXPORT PathPropertyEditor : public QWidget
{
    Q_OBJECT

public:
    PathPropertyEditor(BuildStepProperty::PropertyType type, QWidget* parent = nullptr);
    ~PathPropertyEditor() override;

    QString text() const;
    void setText(const QString& text);
    QString defaultOpenPath() const { return m_defaultOpenPath; }
    void setDefaultOpenPath(const QString& path) { m_defaultOpenPath = path; }
    QString listSeperatorBackend() const { return m_listSeparator; }
    // Leaves the text already shown as it is; the new separator counts from the next join or
    // split.
    void setListSeperatorBackend(const QString& separator) { m_listSeparator = separator; }
    QString propertyName() const { return m_propertyName; }
    void setPropertyName(const QString& name) { m_propertyName = name; }
    QString itemFilter() const { return m_itemFilter; }
    void setItemFilter(const QString& filter) { m_itemFilter = filter; }
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    // Each change of the text replaces this list with the split parts, even for a single file or
    // folder, where text() is the value to read.
    QStringList currentValues() const { return m_currentValues; }
    void setCurrentValues(const QStringList& values);
    BuildStepProperty::PropertyType type() const { return m_type; }

signals:
    // Sent for changes made by code as well as by typing; for lists it carries the joined text.
    void valueChanged(const QString& text);

private slots:
    void on_btnBrowse_clicked();
    void handleValueChanged(const QString& text);

private:
    void browseList();

    // A form object is no QObject child, so the destructor has to delete it.
    Ui::PathPropertyEditor* m_ui;
    QString m_itemFilter;
    QString m_defaultOpenPath;
    BuildStepProperty::PropertyType m_type;
    QString m_listSeparator = QStringLiteral("|");
    QStringList m_currentValues;
    bool m_editable = true;
    QString m_propertyName;
};

// The dialog around the string-list editor that edits a path list.
class TERVALONCORE_EXPORT PathPropertyEditorListWrapper : public QDialog
{
    Q_OBJECT

public:
    // The dialog takes ownership of the widget through its layout, so the widget has to be made
    // with new.
    PathPropertyEditorListWrapper(CoreGui::StringListWidget* widget, QWidget* parent = nullptr);
    ~PathPropertyEditorListWrapper() override;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui::PathPropertyEditorListWrapper* m_ui;
};

} // namespace TervalonCore
