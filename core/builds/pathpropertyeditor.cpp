/*
 * Edits a path or a list of paths in a line edit that can also be filled from a dialog. The line
 * edit holds the value: text that is typed, set by a caller or chosen by browsing passes through
 * handleValueChanged, which splits it into the list and emits valueChanged. Lists are browsed in a
 * string-list widget inside a wrapper dialog and joined again with the same separator.
 */
#include "pathpropertyeditor.h"

#include "ui_pathpropertyeditor.h"
#include "ui_pathpropertyeditorlistwrapper.h"

#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/stringlistwidget.h>

#include <QDir>
#include <QHBoxLayout>

namespace TervalonCore {

PathPropertyEditor::PathPropertyEditor(BuildStepProperty::PropertyType type, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::PathPropertyEditor)
    , m_defaultOpenPath(CoreGui::CorvexaApplication::applicationSessionPath())
    , m_type(type)
{
    // on_btnBrowse_clicked has no connect call here: setupUi links it by name, so the button and
    // the slot have to be renamed together.
    m_ui->setupUi(this);
    switch (type) {
    case BuildStepProperty::TypeFile:
    case BuildStepProperty::TypePath:
        m_ui->btnBrowse->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
        break;
    case BuildStepProperty::TypeFileList:
    case BuildStepProperty::TypePathList:
        m_ui->btnBrowse->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/up_16x16.png")));
        break;
    default:
        break;
    }
    // textChanged also fires for text set by code, so a listener that must not hear the initial
    // value has to connect after the editor is filled.
    connect(m_ui->txtEditor, &QLineEdit::textChanged, this, &PathPropertyEditor::handleValueChanged);
}

PathPropertyEditor::~PathPropertyEditor()
{
    delete m_ui;
}

QString PathPropertyEditor::text() const
{
    return m_ui->txtEditor->text();
}

void PathPropertyEditor::setText(const QString& text)
{
    m_ui->txtEditor->setText(text);
}

void PathPropertyEditor::setEditable(bool editable)
{
    m_editable = editable;
    // Read-only stops typing but not setText, which is why browsing tests m_editable itself.
    m_ui->txtEditor->setReadOnly(!editable);
}

void PathPropertyEditor::setCurrentValues(const QStringList& values)
{
    // If the joined text differs from the text shown, handleValueChanged splits it again and
    // replaces this list. Empty values then drop out, and a value holding the separator falls
    // apart: "a|b" and "c" become a, b and c.
    m_currentValues = values;
    m_ui->txtEditor->setText(values.join(m_listSeparator));
}

void PathPropertyEditor::handleValueChanged(const QString& text)
{
    // "a||b" gives the list a, b, while the signal carries the text unchanged; an empty text gives
    // an empty list.
    m_currentValues = text.split(m_listSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    emit valueChanged(text);
}

void PathPropertyEditor::on_btnBrowse_clicked()
{
    // The browse button stays usable on a read-only editor to look around;
    // what is chosen there never changes a property the user may not edit.
    switch (m_type) {
    case BuildStepProperty::TypeFile: {
        // A missing start folder is created with its parents so that the dialog can open in it; it
        // stays even if the user cancels.
        if (!m_defaultOpenPath.isEmpty() && !QDir(m_defaultOpenPath).exists())
            QDir().mkpath(m_defaultOpenPath);
        const QString file
            = Core::Questions::getOpenFileName(this, tr("Select File"), m_defaultOpenPath, m_itemFilter);
        if (!file.isEmpty() && m_editable)
            setText(file);
        break;
    }
    case BuildStepProperty::TypePath: {
        const QString folder = Core::Questions::getExistingDirectory(this, tr("Select Directory"), m_defaultOpenPath);
        if (!folder.isEmpty() && m_editable)
            setText(folder);
        break;
    }
    case BuildStepProperty::TypeFileList:
    case BuildStepProperty::TypePathList:
        browseList();
        break;
    default:
        break;
    }
}

void PathPropertyEditor::browseList()
{
    auto* list = new CoreGui::StringListWidget(QStringList(), Qt::TopToolBarArea);
    list->setListType(m_type == BuildStepProperty::TypeFileList ? CoreGui::StringListWidget::FilePaths
                                                                : CoreGui::StringListWidget::Directories);
    list->setFileOpenDialogFilter(m_itemFilter);
    list->setOpenDialogPath(m_defaultOpenPath);
    list->setStringList(m_currentValues);
    list->setReadOnly(!m_editable);
    // The list widget has no parent until the wrapper's layout adopts it. It dies with this local
    // dialog, so its strings have to be read before the function returns.
    PathPropertyEditorListWrapper dialog(list, this);
    QString title = m_propertyName;
    if (title.isEmpty())
        title = m_type == BuildStepProperty::TypeFileList ? tr("File List") : tr("Path List");
    dialog.setWindowTitle(title);
    if (dialog.exec() == QDialog::Accepted && m_editable)
        setText(list->stringList().join(m_listSeparator));
}

PathPropertyEditorListWrapper::PathPropertyEditorListWrapper(CoreGui::StringListWidget* widget, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::PathPropertyEditorListWrapper)
{
    m_ui->setupUi(this);
    // Qt does not install a second layout on a widget, so one that came with the form has to go
    // first; deleting null does nothing.
    delete m_ui->listHolder->layout();
    auto* layout = new QHBoxLayout(m_ui->listHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
}

PathPropertyEditorListWrapper::~PathPropertyEditorListWrapper()
{
    delete m_ui;
}

void PathPropertyEditorListWrapper::on_buttonBox_accepted()
{
    accept();
}

void PathPropertyEditorListWrapper::on_buttonBox_rejected()
{
    reject();
}

} // namespace TervalonCore
