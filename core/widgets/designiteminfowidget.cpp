/*
 * Shows one design file, folder or property in a panel and applies the user's edits of its path
 * and category back to it. Selections arrive through setObject, which hands the item to
 * setTreeItem; that method rebinds the signals and fills the widgets. Edits go the other way,
 * through applyPathEdit and applyCategory, and the panel is then refilled or its field updated.
 * The state lives in d, which guards its pointers to the item and the design's object because both
 * can be destroyed while the panel is open. File associations are viewed or created in a separate
 * modal dialog.
 */
#include "designiteminfowidget.h"

#include "ui_designiteminfowidget.h"

#include <interfaces/idesign.h>
#include <interfaces/ifileassociationdetails.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <items/itemstructurelookup.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/questions.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/objectdynamicpropertybrowser.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>

#include <QCompleter>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QStringListModel>
#include <QUrl>

#include <functional>
#include <memory>

namespace TervalonCore {

// State kept between calls. The panel owns neither the item nor the design it shows, so both are
// tracked by QPointer, which turns null when the object is destroyed.
struct DesignItemInfoWidgetData
{
    QPointer<QObject> treeItem;
    // A plain pointer cannot tell that the design is gone, so code that runs later also checks
    // designObject, the same design seen as a QObject.
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    bool propertiesSectionVisible = true;
    bool associationButtonVisible = true;
    CoreGui::ObjectDynamicPropertyBrowser* browser = nullptr;
    QFileIconProvider iconProvider;
    QCompleter* completer = nullptr;
    // Feeds the completer of the category field; setTreeItem replaces the list.
    QStringListModel categories;
    // Matters for relative items only; showPaths gives an absolute item one path field in either
    // mode.
    DesignItemInfoWidget::RelativeToPathDisplayMode mode = DesignItemInfoWidget::DisplayActualPath;
    Ui::DesignItemInfoWidget ui;
};

namespace {

const char s_invalidPath[] = "Your path contains invalid characters:\n\n: * ? \" < > |";
const char s_noAssociations[] = "File associations cannot be viewed or assigned in this build.";

using Interfaces::IFileAssociationDetails;

// The time is stored as text on the item itself. setTreeItem does this before it gives the item to
// the property browser.
void setTimeProperty(QObject* obj, const QString& name, const QDateTime& time)
{
    Core::SharedProperty property(name, time.toString(Qt::TextDate), true, false);
    Core::ObjectManager::setSharedProperty(obj, property);
}

// The link overlay is drawn over whichever icon was chosen, so a link whose target is missing
// shows the warning icon with the overlay.
QIcon itemIcon(QFileIconProvider& provider, AbstractDesignLinkedItem* item)
{
    QIcon icon = item->exists() ? provider.icon(QFileInfo(item->actualFilePath()))
                                : QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png"));
    if (item->isLink())
        icon = QIcon(AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(icon.pixmap(16, 16)));
    return icon;
}

// Cleaning also resolves dots: "src/./a/../b.txt" becomes "src/b.txt". Empty text stays empty, so
// a cleared field is passed on as an empty path.
QString cleanTrimmed(const QString& text)
{
    return text.isEmpty() ? QString() : QDir::cleanPath(text).trimmed();
}

} // namespace

DesignItemInfoWidget::DesignItemInfoWidget(QWidget* parent)
    : QWidget(parent)
    , d(new DesignItemInfoWidgetData)
{
    d->ui.setupUi(this);
    // Created without a parent; addWidget below puts it under widgetPropertyHolder, which then
    // deletes it.
    d->browser = new CoreGui::ObjectDynamicPropertyBrowser(0, true, Qt::RightToolBarArea, nullptr);
    // Starts hidden; setObject shows the panel once it has an item.
    hide();
    d->ui.btnRestoreDatabaseCategory->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/undo_16x16.png")));
    d->ui.btnFilePath->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    d->ui.btnRelativeToPath->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    d->ui.btnAssociationAction->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")));
    d->ui.btnCategory->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/up_16x16.png")));
    d->ui.btnToggleRelativeToPathDisplay->setIcon(QIcon(QStringLiteral(":/icons/file_paths_full_16x16.png")));
    d->ui.lblFolderSeperator->setText(QDir::separator());
    updateAssociationButtonState();
    connect(d->ui.btnFilePath, &QToolButton::clicked, this, &DesignItemInfoWidget::handle_btnFilePath_Clicked);
    // editingFinished fires on Return or when the field loses the focus, so the item is not
    // changed at every keystroke.
    connect(d->ui.txtFilePath, &QLineEdit::editingFinished, this, &DesignItemInfoWidget::handle_FilePathChanged);
    connect(d->ui.btnRelativeToPath, &QToolButton::clicked, this, &DesignItemInfoWidget::handle_btnRelativeToPath_Clicked);
    connect(d->ui.txtRelativeToPath, &QLineEdit::editingFinished, this,
            &DesignItemInfoWidget::handle_RelativeToPathChanged);
    connect(d->ui.btnCategory, &QToolButton::clicked, this, &DesignItemInfoWidget::handle_btnCategory_Clicked);
    connect(d->ui.txtCategory, &QLineEdit::editingFinished, this, &DesignItemInfoWidget::handle_CategoryChanged);
    connect(d->ui.btnAssociationAction, &QPushButton::clicked, this,
            &DesignItemInfoWidget::handle_btnAssociationAction_Clicked);
    connect(d->ui.buttonBox, &QDialogButtonBox::accepted, this, &QWidget::close);
    connect(d->ui.buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    // A widget takes a second layout only after the first is gone; otherwise Qt refuses the new
    // one and the browser would not be laid out.
    delete d->ui.widgetPropertyHolder->layout();
    d->browser->setNewPropertyType(2);
    auto* layout = new QHBoxLayout(d->ui.widgetPropertyHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->browser);
    d->browser->show();
    d->completer = new QCompleter(&d->categories, this);
    d->completer->setCaseSensitivity(Qt::CaseInsensitive);
    d->ui.txtCategory->setCompleter(d->completer);
}

DesignItemInfoWidget::~DesignItemInfoWidget()
{
    // A field that loses the focus while the panel goes would edit an item
    // through a panel that is half gone.
    for (QLineEdit* field : {d->ui.txtFilePath, d->ui.txtRelativeToPath, d->ui.txtCategory})
        disconnect(field, nullptr, this, nullptr);
    // This frees the struct of widget pointers, not the widgets: as children of the panel they
    // live until the QWidget destructor runs, and by then d must not be used.
    delete d;
    d = nullptr;
}

// Null once the item is destroyed, so the result must be tested before use.
CoreGui::TreeItemBase* DesignItemInfoWidget::treeItem() const
{
    return qobject_cast<CoreGui::TreeItemBase*>(d->treeItem.data());
}

CoreGui::ObjectDynamicPropertyBrowser* DesignItemInfoWidget::propertyBrowser() const
{
    return d->browser;
}

// Binds the panel to an item and fills it in three stages: cut the old connections, find out which
// kind of item it is, then fill the widgets for that kind and those shared by the kinds. It is
// also the refresh: the edit handlers, the mode switch and the change signal call it again with
// the item already shown, so it must work when old and new item are the same.
void DesignItemInfoWidget::setTreeItem(CoreGui::TreeItemBase* item, bool monitor_changes)
{
    // Without this, a refresh with the same item would connect modificationStateChanged once more
    // each time, and one change would refill the panel several times over.
    if (d->treeItem)
        disconnect(d->treeItem, nullptr, this, nullptr);
    if (d->design && d->designObject)
        disconnect(d->designObject, nullptr, this, nullptr);
    // No item means empty fields and an empty browser; whether the panel is visible is left to the
    // caller.
    if (!item) {
        clearContents();
        d->browser->setObject(nullptr, true);
        return;
    }
    d->treeItem = item;
    connect(item->objectBase(), &QObject::destroyed, this, &DesignItemInfoWidget::handleItemDeleted);
    if (monitor_changes)
        connect(item, &CoreGui::TreeItemBase::modificationStateChanged, this,
                &DesignItemInfoWidget::handleTreeItemStateChanged);
    auto* file = qobject_cast<DesignFile*>(item);
    auto* folder = qobject_cast<DesignFolder*>(item);
    auto* property = qobject_cast<DesignProperty*>(item);
    // Other kinds of tree item have nothing to show here and only turn the panel off.
    if (!file && !folder && !property) {
        setEnabled(false);
        return;
    }
    // The static_cast holds because the check above leaves a file or a folder when property is
    // null.
    d->design = property ? property->design() : static_cast<AbstractDesignLinkedItem*>(item)->design();
    d->designObject = d->design ? d->design->objectBase() : nullptr;
    // The signal is named by string because designObject is known only as a QObject. A wrong
    // signature would therefore show up at run time, not when compiling. The slot takes no
    // arguments and asks the design for its state instead.
    if (d->designObject)
        connect(d->designObject, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshForDesignState()),
                Qt::UniqueConnection);
    Ui::DesignItemInfoWidget& ui = d->ui;
    setEnabled(true);
    ui.lblItemInformation->clear();
    ui.widgetPropertiesSection->setVisible(d->propertiesSectionVisible);
    if (file) {
        setWindowTitle(tr("Design File Details"));
        // Hidden first and shown again only if the button is allowed, the file belongs to a design
        // and it has a suffix.
        ui.btnAssociationAction->hide();
        if (d->associationButtonVisible && file->design() && !file->completeSuffix().isEmpty()) {
            // The click handler tells viewing from assigning by this label, so the wording here
            // and there must stay the same.
            ui.btnAssociationAction->setText(file->fileAssociation(false) ? tr("View Association")
                                                                          : tr("Assign Association"));
            updateAssociationButtonState();
            ui.btnAssociationAction->show();
        }
        ui.lblIcon->setPixmap(itemIcon(d->iconProvider, file).pixmap(16, 16));
        ui.lblName->setText(file->fileName());
        ui.widgetLinkedItemInformation->show();
        ui.btnRestoreDatabaseCategory->show();
        ui.lblLeftBracket->show();
        ui.lblValid->show();
        ui.lblIsRelative->show();
        ui.lblIsRelative->setText(file->isRelative() ? tr("Relative)") : tr("Absolute)"));
        const QFileInfo info(file->actualFilePath());
        if (file->exists()) {
            ui.lblValid->setPixmap(QIcon(QStringLiteral(":/corvexa/coregui/icons/success_12x12.png")).pixmap(12, 12));
            ui.lblValid->setToolTip(tr("The current file exists (Case insensitive verification performed)"));
            // The commas around the size sit in lblSize: 1536 bytes give ", 1.50 Kb,". For a
            // missing file one comma remains, and for a folder, where lblSize is hidden,
            // lblIsRelative brings its own.
            ui.lblSize->setText(QStringLiteral(", ") + QString::number(double(info.size()) / 1024.0, 'f', 2)
                                + QStringLiteral(" Kb,"));
            // Not every file system records a creation time; then the time of the last metadata
            // change stands in for it.
            setTimeProperty(file, QStringLiteral("Created"), info.birthTime().isValid() ? info.birthTime()
                                                                                         : info.metadataChangeTime());
            setTimeProperty(file, QStringLiteral("Modified"), info.lastModified());
        } else {
            ui.lblValid->setPixmap(QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_12x12.png")).pixmap(12, 12));
            ui.lblValid->setToolTip(tr("The current file does not exist (Case insensitive verification performed)"));
            ui.lblSize->setText(QStringLiteral(","));
            // Overwrites the times an earlier pass may have stored while the file still existed.
            Core::ObjectManager::setSharedProperty(file, QStringLiteral("Created"), QVariant());
            Core::ObjectManager::setSharedProperty(file, QStringLiteral("Modified"), QVariant());
        }
        ui.lblSize->show();
        showPaths(QStringLiteral("File path: "));
    } else if (folder) {
        setWindowTitle(tr("Design Folder Details"));
        ui.lblSize->hide();
        ui.btnAssociationAction->hide();
        ui.widgetLinkedItemInformation->show();
        ui.btnRestoreDatabaseCategory->hide();
        ui.lblLeftBracket->show();
        ui.lblValid->show();
        ui.lblIsRelative->show();
        ui.lblIcon->setPixmap(itemIcon(d->iconProvider, folder).pixmap(16, 16));
        // Cutting in the middle keeps both the start and the last folder names of a long path
        // readable.
        ui.lblName->setText(ui.lblName->fontMetrics().elidedText(folder->actualFilePath(), Qt::ElideMiddle,
                                                                 ui.lblName->width()));
        ui.lblIsRelative->setText(folder->isRelative() ? tr(", Relative)") : tr(", Absolute)"));
        const bool exists = folder->exists();
        ui.lblValid->setPixmap(QIcon(exists ? QStringLiteral(":/corvexa/coregui/icons/success_12x12.png")
                                            : QStringLiteral(":/corvexa/coregui/icons/warning_12x12.png"))
                                   .pixmap(12, 12));
        ui.lblValid->setToolTip(exists ? tr("The current folder exists (Case insensitive verification performed)")
                                       : tr("The current folder does not exist (Case insensitive verification "
                                            "performed)"));
        showPaths(QStringLiteral("Folder path: "));
    } else {
        if (ui.btnCategory->isEnabled()) {
            const bool read_only = property->propertyData().isReadOnly()
                || (d->design && (d->design->isReadOnly() || d->design->isBusy()));
            setReadOnly(read_only);
        }
        setWindowTitle(tr("Design Property Details"));
        ui.lblSize->hide();
        ui.lblIcon->setPixmap(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")).pixmap(16, 16));
        // These widgets describe files and folders and may still be visible from the item shown
        // before. The casts give the braced list one element type, without which the loop would
        // not compile.
        for (QWidget* widget : {static_cast<QWidget*>(ui.btnAssociationAction), ui.widgetLinkedItemInformation,
                                static_cast<QWidget*>(ui.lblLeftBracket), static_cast<QWidget*>(ui.lblValid),
                                static_cast<QWidget*>(ui.lblIsRelative),
                                static_cast<QWidget*>(ui.btnRestoreDatabaseCategory)})
            widget->hide();
        ui.lblName->setText(property->getName());
    }
    auto* tree_item = static_cast<CoreGui::AbstractTreeItem*>(item);
    // The same separator and the same index -1 are used when handle_CategoryChanged writes the
    // edited text back.
    ui.txtCategory->setText(tree_item->getCategoryString(QStringLiteral("::"), -1));
    // Must follow the branches above: for a file they show btnRestoreDatabaseCategory, and this
    // hides it again unless the category is a custom one.
    updateCategoryCustomIndication();
    d->browser->setObject(item, true);
    // Suggestions come from the first parent observer alone, as does the list offered by
    // handle_btnCategory_Clicked.
    const QList<Core::Observer*> parents = Core::Observer::parentReferences(item);
    if (!parents.isEmpty() && parents.first()) {
        QStringList texts;
        for (const Core::CorvexaCategory& category : parents.first()->subjectCategories())
            texts.append(category.toString(QStringLiteral("::")));
        d->categories.setStringList(texts);
    }
}

// Fills the path fields in one of three layouts. The current item must be a linked item, as the
// result of the cast is not tested; the file and folder branches of setTreeItem ensure that. For
// example, "src/a.cpp" relative to "/work/p" appears as those two texts with
// DisplayRelativeToPath, and as "/work/p/src/a.cpp" in a single field otherwise. An absolute item
// has one field and no toggle button.
void DesignItemInfoWidget::showPaths(const QString& kind_label)
{
    auto* item = qobject_cast<AbstractDesignLinkedItem*>(d->treeItem.data());
    Ui::DesignItemInfoWidget& ui = d->ui;
    // Takes back the red that applyPathEdit sets on invalid text.
    ui.txtFilePath->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
    ui.txtRelativeToPath->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
    const QString file_path = item->filePath();
    const bool relative = item->isRelative();
    if (!relative) {
        ui.txtFilePath->setText(Core::FileUtils::toNativeSeparators(file_path));
        ui.txtFilePath->setToolTip(kind_label + file_path);
        ui.txtRelativeToPath->hide();
        ui.lblFolderSeperator->hide();
        ui.btnRelativeToPath->hide();
        ui.btnToggleRelativeToPathDisplay->hide();
    } else if (d->mode == DisplayRelativeToPath) {
        ui.txtFilePath->setText(Core::FileUtils::toNativeSeparators(file_path));
        ui.txtFilePath->setToolTip(kind_label + file_path);
        ui.txtRelativeToPath->show();
        ui.txtRelativeToPath->setText(Core::FileUtils::toNativeSeparators(item->relativeToPath()));
        ui.txtRelativeToPath->setToolTip(QStringLiteral("Relative to path: ") + item->relativeToPath());
        ui.lblFolderSeperator->show();
        ui.btnRelativeToPath->show();
        ui.btnToggleRelativeToPathDisplay->show();
    } else {
        ui.txtFilePath->setText(Core::FileUtils::toNativeSeparators(item->actualFilePath()));
        ui.txtFilePath->setToolTip(kind_label + item->actualFilePath());
        // applyPathEdit reads this hidden state to learn that the other field holds the whole
        // path.
        ui.txtRelativeToPath->hide();
        ui.txtRelativeToPath->setToolTip(QString());
        ui.lblFolderSeperator->hide();
        ui.btnRelativeToPath->show();
        ui.btnToggleRelativeToPathDisplay->show();
    }
}

// Empties the widgets but leaves the item alone: changing a field from code does not emit
// editingFinished, so nothing here is taken for an edit.
void DesignItemInfoWidget::clearContents()
{
    Ui::DesignItemInfoWidget& ui = d->ui;
    ui.txtCategory->clear();
    ui.lblCategory->setText(tr("Category"));
    ui.lblCategory->setToolTip(QString());
    ui.txtFilePath->clear();
    ui.txtRelativeToPath->clear();
    for (QLabel* label : {ui.lblIcon, ui.lblValid, ui.lblIsRelative, ui.lblName, ui.lblSize})
        label->clear();
    ui.lblIcon->setPixmap(QPixmap());
    ui.lblValid->setPixmap(QPixmap());
}

// The fields turn read-only rather than disabled, so their text can still be selected and copied.
// The edit handlers test that same state before they change the item. The buttons that open
// folders are left alone, as they change nothing.
void DesignItemInfoWidget::setReadOnly(bool read_only)
{
    d->ui.txtCategory->setReadOnly(read_only);
    d->ui.txtFilePath->setReadOnly(read_only);
    d->ui.txtRelativeToPath->setReadOnly(read_only);
    d->ui.btnCategory->setEnabled(!read_only);
    d->ui.btnRestoreDatabaseCategory->setEnabled(!read_only);
    d->browser->setReadOnly(read_only);
}

// Asks the design afresh, because being busy locks the panel just as being read-only does. Does
// nothing once the design has been destroyed.
void DesignItemInfoWidget::refreshForDesignState()
{
    if (!d->design || !d->designObject)
        return;
    setReadOnly(d->design->isBusy() || d->design->isReadOnly());
}

// Null or an object that is not a tree item is ignored, and the panel keeps what it shows.
void DesignItemInfoWidget::setObject(QObject* obj)
{
    auto* item = qobject_cast<CoreGui::TreeItemBase*>(obj);
    if (!item)
        return;
    show();
    setTreeItem(item, true);
}

// The panel describes a single item, so an empty selection and one of two or more both hide it.
void DesignItemInfoWidget::handle_SelectionChanged(const QList<QObject*>& objects)
{
    if (objects.size() == 1)
        setObject(objects.first());
    else
        hide();
}

// Runs from a QObject destructor, when the derived part of the item is already gone, so it touches
// only the panel's own widgets.
void DesignItemInfoWidget::handleItemDeleted()
{
    clearContents();
    hide();
}

void DesignItemInfoWidget::handleTreeItemStateChanged(bool modified)
{
    if (!modified)
        return;
    // Holds back the panel's own signals, such as windowTitleChanged, during the refill; signals
    // of its child widgets still go out.
    const QSignalBlocker blocker(this);
    setTreeItem(treeItem(), true);
}

void DesignItemInfoWidget::setButtonsSectionVisible(bool visible)
{
    d->ui.widgetButtons->setVisible(visible);
}

// The value is stored as well as applied, because setTreeItem sets the visibility again for each
// item it fills in.
void DesignItemInfoWidget::setPropertiesSectionVisible(bool visible)
{
    d->propertiesSectionVisible = visible;
    d->ui.widgetPropertiesSection->setVisible(visible);
}

void DesignItemInfoWidget::setCategorySectionVisible(bool visible)
{
    d->ui.lblCategory->setVisible(visible);
    d->ui.txtCategory->setVisible(visible);
    d->ui.btnCategory->setVisible(visible);
    d->ui.widgetCategoryInformation->setVisible(visible);
}

// The flag is what lasts: setTreeItem decides afresh for each file whether the button is shown.
void DesignItemInfoWidget::setAssociationButtonVisible(bool visible)
{
    d->associationButtonVisible = visible;
    d->ui.btnAssociationAction->setVisible(visible);
}

DesignItemInfoWidget::RelativeToPathDisplayMode DesignItemInfoWidget::relativeToPathDisplayMode() const
{
    return d->mode;
}

void DesignItemInfoWidget::setRelativeToPathDisplayMode(RelativeToPathDisplayMode mode)
{
    if (d->mode == mode)
        return;
    d->mode = mode;
    // A full refill, since the mode changes both the texts and which fields are visible. If the
    // item has been destroyed, this clears the panel.
    setTreeItem(treeItem(), true);
}

// The constructor makes no connection to this slot itself: the name follows the pattern by which
// setupUi connects slots, so renaming the slot or the button would break the link.
void DesignItemInfoWidget::on_btnToggleRelativeToPathDisplay_clicked()
{
    setRelativeToPathDisplayMode(d->mode == DisplayRelativeToPath ? DisplayActualPath : DisplayRelativeToPath);
}

void DesignItemInfoWidget::resizeEvent(QResizeEvent* event)
{
    QLabel* name = d->ui.lblName;
    name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, name->width()));
    QWidget::resizeEvent(event);
}

// Applies the path or relative-to path field. While the relative-to field is
// hidden the path field holds the item's whole path, and the item's own
// relative-to path is kept.
bool DesignItemInfoWidget::applyPathEdit(bool path_field)
{
    QLineEdit* field = path_field ? d->ui.txtFilePath : d->ui.txtRelativeToPath;
    if (field->isReadOnly() || !treeItem())
        return false;
    // Invalid text stays in the field, marked red, and the item keeps its old path until a valid
    // text is entered.
    if (!Core::CorvexaFileInfo::isValidFilePath(field->text())) {
        field->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        field->setToolTip(QString::fromLatin1(s_invalidPath));
        return false;
    }
    field->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
    // Guarded because giving the item a new path runs code that may destroy it; the test after the
    // call relies on this.
    QPointer<CoreGui::TreeFileItem> item = qobject_cast<CoreGui::TreeFileItem*>(treeItem());
    if (!item)
        return false;
    const QString path = cleanTrimmed(d->ui.txtFilePath->text());
    // isHidden tells whether the field itself was hidden; isVisible would also be false when only
    // the panel is hidden, and the relative-to text would then be ignored.
    const QString relative_to = d->ui.txtRelativeToPath->isHidden() ? item->relativeToPath()
                                                                    : cleanTrimmed(d->ui.txtRelativeToPath->text());
    if (path_field)
        item->setFileForce(path, relative_to, true);
    else
        item->setFile(path, relative_to, true);
    if (!item)
        return false;
    // Refilled before the signal, so a listener finds the panel showing what the item made of the
    // input.
    setTreeItem(item, true);
    emit itemInfoChanged();
    return true;
}

void DesignItemInfoWidget::handle_FilePathChanged()
{
    applyPathEdit(true);
}

void DesignItemInfoWidget::handle_RelativeToPathChanged()
{
    applyPathEdit(false);
}

void DesignItemInfoWidget::handle_CategoryChanged()
{
    CoreGui::TreeItemBase* item = treeItem();
    if (d->ui.txtCategory->isReadOnly() || !item)
        return;
    const Core::CorvexaCategory category(d->ui.txtCategory->text(), QStringLiteral("::"));
    applyCategory(item, [&] {
        // Keeps handleTreeItemStateChanged from refilling the panel in the middle of the change.
        // The block ends with the lambda, and applyCategory then announces the change.
        const QSignalBlocker blocker(item);
        item->setCategory(category, -1);
    });
    setTreeItem(item, true);
    emit itemInfoChanged();
}

// A category the user gives is a change of the item, and so of its design,
// and moves the item in the views of its trees at once.
void DesignItemInfoWidget::applyCategory(CoreGui::TreeItemBase* item, const std::function<void()>& assign)
{
    // The strings before and after are compared, so leaving the category field without a change
    // does not mark the item as modified.
    const QString before = item->getCategoryString(QStringLiteral("::"), -1);
    assign();
    if (before == item->getCategoryString(QStringLiteral("::"), -1))
        return;
    // Announced even when the item took the change as modified while its
    // signals were held back.
    item->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, true);
    // An item can have several parents, and the views of each have to place it anew.
    for (Core::Observer* observer : Core::Observer::parentReferences(item))
        observer->refreshViewsLayout();
}

void DesignItemInfoWidget::openFolder(const QString& path)
{
    Logging::Logger* logger = Logging::Logger::instance();
    // fromLocalFile keeps characters such as # part of the path instead of letting them be read as
    // URL syntax.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        logger->logMessage(QString(), Logging::Logger::Info, QStringLiteral("Successfully opened folder: %1").arg(path));
    else
        logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                   QStringLiteral("Failed to open folder: %1").arg(path));
}

void DesignItemInfoWidget::handle_btnFilePath_Clicked()
{
    // A file goes by actualPath, since its actualFilePath names the file itself; a folder's
    // actualFilePath is already the folder to open.
    if (auto* file = qobject_cast<DesignFile*>(d->treeItem.data()))
        openFolder(file->actualPath());
    else if (auto* folder = qobject_cast<DesignFolder*>(d->treeItem.data()))
        openFolder(folder->actualFilePath());
}

void DesignItemInfoWidget::handle_btnRelativeToPath_Clicked()
{
    if (auto* item = qobject_cast<CoreGui::TreeFileItem*>(d->treeItem.data()))
        openFolder(item->relativeToPath());
}

void DesignItemInfoWidget::handle_btnCategory_Clicked()
{
    // The chooser below waits for the user, and the item can be destroyed meanwhile, so it is
    // guarded here and tested again before use.
    QPointer<CoreGui::TreeItemBase> item = treeItem();
    if (!item)
        return;
    const QList<Core::Observer*> parents = Core::Observer::parentReferences(item);
    if (parents.isEmpty() || !parents.first())
        return;
    QStringList texts;
    for (const Core::CorvexaCategory& category : parents.first()->subjectCategories())
        texts.append(category.toString(QStringLiteral("::")));
    if (texts.isEmpty()) {
        Core::Questions::information(nullptr, tr("List Categories"),
                                     tr("No categories are available in the parent node of this item."));
        return;
    }
    bool ok = false;
    const QString chosen =
        Core::Questions::getItem(nullptr, tr("List Categories:"), tr("Assign your category:"), texts, 0, false, &ok);
    if (!ok || !item)
        return;
    applyCategory(item, [&] { item->setCategoryString(chosen, QStringLiteral("::")); });
    // Set by hand because this handler does not call setTreeItem.
    d->ui.txtCategory->setText(chosen);
    emit itemInfoChanged();
}

// Called again when setTreeItem offers the button for a file, so a dialog registered after the
// panel was built is still noticed.
void DesignItemInfoWidget::updateAssociationButtonState()
{
    // The dialog belongs to the structure editor, which registers it at start;
    // without it the button shows what it would do but cannot be pressed.
    const bool available = IFileAssociationDetails::isAvailable();
    d->ui.btnAssociationAction->setEnabled(available);
    d->ui.btnAssociationAction->setToolTip(available ? QString() : tr(s_noAssociations));
}

void DesignItemInfoWidget::handle_btnAssociationAction_Clicked()
{
    auto* file = qobject_cast<DesignFile*>(d->treeItem.data());
    if (!file || !file->design())
        return;
    if (!IFileAssociationDetails::isAvailable()) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, tr(s_noAssociations));
        return;
    }
    if (d->ui.btnAssociationAction->text() == tr("View Association"))
        viewAssociation(file);
    else
        assignAssociation(file);
}

// Shows the association that the structure finds for the file, for reading only. Each missing
// piece ends the call: a missing structure or association is logged, while a null result from
// create is passed over silently.
void DesignItemInfoWidget::viewAssociation(DesignFile* file)
{
    DesignStructure* structure = file->design()->designStructure();
    if (!structure) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error, tr("This design does not have a valid design structure..."));
        return;
    }
    FileAssociation* association = ItemStructureLookup::associationForFile(structure, file);
    if (!association) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error, tr("File association not found in design's design structure..."));
        return;
    }
    // Owned here, so the details object is deleted when the method returns, after exec has ended.
    std::unique_ptr<IFileAssociationDetails> details(IFileAssociationDetails::create(association));
    if (!details)
        return;
    details->dialog()->setWindowTitle(tr("File Association Details: ") + file->fileName());
    details->setReadOnly(true);
    details->dialog()->exec();
}

// Creates an association from what the user enters. The order matters: the choices are gathered
// before the dialog opens, the association is added only after it is accepted, and the design's
// files are refreshed last, when the association has all its values.
void DesignItemInfoWidget::assignAssociation(DesignFile* file)
{
    Interfaces::IDesign* design = file->design();
    DesignStructure* structure = design->designStructure();
    if (!structure) {
        const QString text = tr("Design \"%1\" does not have an design structure assigned to it, thus you cannot "
                                "add an association to it.")
                                 .arg(design->designName());
        Core::Questions::information(nullptr, tr("Design Structure Not Found"), text);
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info, text);
        return;
    }
    std::unique_ptr<IFileAssociationDetails> details(IFileAssociationDetails::create(nullptr));
    if (!details)
        return;
    // Only the structure's own nodes: an association belongs to the structure
    // it is added to, not to the ones it extends.
    structure->setUseExtensionsInMappingEnabled(false);
    details->setAvailableNodes(structure->designNodeNames(false));
    details->setAvailableCategories(structure->fileAssociationCategories());
    // Switched back before the dialog opens, so only the two lists above are gathered without the
    // extensions.
    structure->setUseExtensionsInMappingEnabled(true);
    // The association must name the type the structure looks the file up
    // by, or it would never map the file it was made for; the suffix is only
    // a last resort.
    const MimeTypes::MimeType type =
        DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(file->actualFilePath());
    details->setExtension(type.isValid() ? type.name() : file->completeSuffix());
    // Other code can run while the dialog is open; if the design is destroyed meanwhile, neither
    // it nor its structure may be touched.
    const QPointer<QObject> design_alive(design->objectBase());
    if (details->dialog()->exec() != QDialog::Accepted || !design_alive)
        return;
    FileAssociation* association =
        structure->addFileAssociation(details->extension(), details->category(), details->designNode());
    if (!association)
        return;
    association->setDesignNode(details->designNode());
    association->setVersionSpecific(details->versionSpecific());
    association->setPartOfDocs(details->partOfDocs());
    association->setDiffFileContents(details->diffFileContents());
    design->refreshFiles(QString(), true);
}

// Only a file can carry the custom mark. The other branch resets all three widgets, so a mark left
// by the item shown before does not stay for a folder or property.
void DesignItemInfoWidget::updateCategoryCustomIndication()
{
    auto* file = qobject_cast<DesignFile*>(d->treeItem.data());
    if (file && file->hasCustomCategory()) {
        d->ui.lblCategory->setText(tr("Category (*)"));
        d->ui.lblCategory->setToolTip(tr("This item uses a custom category"));
        d->ui.btnRestoreDatabaseCategory->show();
    } else {
        d->ui.lblCategory->setText(tr("Category"));
        d->ui.lblCategory->setToolTip(QString());
        d->ui.btnRestoreDatabaseCategory->hide();
    }
}

// Connected by name, like the slot of the toggle button. The cast limits it to files, the only
// kind for which the button is shown.
void DesignItemInfoWidget::on_btnRestoreDatabaseCategory_clicked()
{
    if (auto* file = qobject_cast<DesignFile*>(d->treeItem.data()))
        file->restoreDatabaseCategory();
}

} // namespace TervalonCore
