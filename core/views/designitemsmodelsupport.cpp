#include "designitemsmodelsupport.h"
#include <interfaces/settingslocation.h>

#include <interfaces/designidparameters.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designfile.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/treenode.h>
#include <mimetypes/mimedatabase.h>
#include <mimetypes/mimetype.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QTimer>

namespace TervalonCore {
namespace DesignItemsModelSupport {

namespace {

const char s_displayName[] = "Display Name";
const char s_description[] = "Description";

// A view asks for every visible cell in one go: the folder listings every row
// needs of the disk are read once per turn of the event loop at most, and a
// listing is kept for the turns after while its folder has not changed since
// (its modification time, a while older than the listing, is the same: a
// change after the listing moves it). A folder of tens of thousands of files
// that a long operation shows turn after turn is then read once. What a row
// needs of its design is asked of the design itself each time: it is cheap,
// and a design may change, or close and leave its place in memory to another,
// within one turn.
struct PaintCache
{
    struct Listing
    {
        QSet<QString> names;
        QDateTime folderModified;
        // Whether the folder's time was checked this turn.
        bool current = false;
        // Whether the folder's time was older than the listing by enough to
        // tell a later change from it.
        bool settled = false;
    };
    QHash<QString, Listing> listings;
    bool armed = false;

    void arm()
    {
        if (armed || !QCoreApplication::instance())
            return;
        armed = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this]() {
            for (auto it = listings.begin(); it != listings.end();) {
                if (!it->settled) {
                    it = listings.erase(it);
                    continue;
                }
                it->current = false;
                ++it;
            }
            armed = false;
        });
    }

    const QSet<QString>& names(const QString& folder)
    {
        auto it = listings.find(folder);
        if (it != listings.end() && it->current)
            return it->names;
        const QDateTime modified = QFileInfo(folder).lastModified();
        if (it != listings.end() && it->settled && modified.isValid() && modified == it->folderModified) {
            it->current = true;
            return it->names;
        }
        if (listings.size() >= 256)
            listings.clear();
        Listing listing;
        listing.folderModified = modified;
        // Only looked up: the names unsorted (a sorted listing of a large
        // folder costs more than reading it).
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
        listing.names = QSet<QString>(entries.cbegin(), entries.cend());
        listing.current = true;
        listing.settled = modified.isValid() && modified.msecsTo(QDateTime::currentDateTime()) > 2000;
        return listings.insert(folder, listing)->names;
    }
};

PaintCache& paintCache()
{
    static PaintCache cache;
    cache.arm();
    return cache;
}

QString sharedText(const QObject* obj, const char* name)
{
    const QVariant value = obj->property(name);
    if (!value.isValid() || !value.canConvert<Core::SharedProperty>())
        return QString();
    return value.value<Core::SharedProperty>().value().toString();
}

// Whether the folder holding path tells its name apart from the same name in
// other letters' case: the name turned to the other case is not the same
// file. Then a path that exists names the entry as it is written, and the
// folder need not be read (a folder of tens of thousands of generated files
// is read afresh while it keeps changing).
bool caseTellsApart(const QString& path, const QString& name)
{
    QString swapped = name;
    for (QChar& c : swapped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return swapped != name
        && !Core::FileUtils::isSameFile(path, path.left(path.size() - name.size()) + swapped);
}

bool caseSensitiveExists(const AbstractDesignLinkedItem* item)
{
    if (!item->exists())
        return false;
    if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
        return true;
    const QString path = item->actualFilePath();
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (path.endsWith(name) && caseTellsApart(path, name))
        return true;
    return paintCache().names(info.path()).contains(name);
}

bool itemExists(const ModelState& state, const AbstractDesignLinkedItem* item)
{
    if (state.coloring == DesignItemsWidget::CheckExistsCaseInsensitive)
        return item->exists();
    return caseSensitiveExists(item);
}

bool isTopLevel(DesignFile* file)
{
    Interfaces::IDesign* design = file ? file->design() : nullptr;
    return design && design->supportsTopLevelSourceFile() && design->getIsTopLevelFile(file);
}

bool isLink(const AbstractDesignLinkedItem* item)
{
    Interfaces::IDesign* design = item->design();
    if (!design)
        return false;
    const QString path = item->actualFilePath();
    const QString folder = design->workingFolderPath();
    if (folder.isEmpty())
        return true;
    if (path.compare(folder, Qt::CaseInsensitive) == 0)
        return false;
    return !(path.startsWith(folder, Qt::CaseInsensitive) && path.size() > folder.size()
             && (path.at(folder.size()) == QLatin1Char('/') || path.at(folder.size()) == QDir::separator()
                 || folder.endsWith(QDir::separator())));
}

QString displayText(const ModelState& state, AbstractDesignLinkedItem* item)
{
    QString text = sharedText(item, s_displayName);
    if (text.isEmpty()) {
        if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
            text = item->actualFilePath();
        else if (state.filePathDisplay == QLatin1String("Names Only"))
            text = item->fileName();
        else if (state.filePathDisplay == QLatin1String("Full Paths"))
            text = item->actualFilePath();
        else if (state.filePathDisplay == QLatin1String("Relative Paths"))
            text = item->filePath();
    }
    if (item->isModified())
        text += QLatin1Char('*');
    return text;
}

QIcon decoration(const ModelState& state, AbstractDesignLinkedItem* item)
{
    static const QIcon warning(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png"));
    static const QIcon text_file(QStringLiteral(":/icons/text_file_16x16.png"));
    QIcon icon;
    static const QIcon top_level(QStringLiteral(":/icons/top_level_file_16x16.png"));
    auto* file = item->itemType() == AbstractDesignLinkedItem::TypeDesignFile ? static_cast<DesignFile*>(item) : nullptr;
    if (file && isTopLevel(file))
        icon = top_level;
    if (icon.isNull()) {
        const bool exists = item->exists();
        if (!exists)
            icon = warning;
        else if (state.performanceMode < 2)
            icon = state.iconProvider->icon(QFileInfo(item->actualFilePath()));
        else if (state.tree && !file)
            icon = state.iconProvider->icon(QFileInfo(item->actualFilePath()));
        else
            icon = text_file;
    }
    if (isLink(item)) {
        // The same base icon always gets the same overlay.
        static QHash<qint64, QIcon> overlays;
        auto it = overlays.find(icon.cacheKey());
        if (it == overlays.end()) {
            if (overlays.size() > 512)
                overlays.clear();
            it = overlays.insert(icon.cacheKey(),
                                 QIcon(AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(icon.pixmap(16, 16))));
        }
        icon = *it;
    }
    return icon;
}

QString toolTip(const ModelState& state, AbstractDesignLinkedItem* item)
{
    if (auto* file = qobject_cast<DesignFile*>(item)) {
        const QFileInfo info(file->actualFilePath());
        const QString size = QString::number(double(info.size()) * (1.0 / 1024.0), 'f', 2);
        const QString modified = info.exists() ? info.lastModified().toString(Qt::TextDate) : QString();
        const QString path_label = state.tree ? QStringLiteral("Linked Path") : QStringLiteral("Path");
        return QStringLiteral("<b>%1</b><br><br>%5: <span style=\"color: gray;\">%2</span><br>Size: <span "
                              "style=\"color: gray;\">%3 Kb</span><br>Last Modified: <span style=\"color: "
                              "gray;\">%4</span>")
            .arg(fileDescription(file), file->actualFilePath(), size, modified, path_label);
    }
    if (state.tree)
        return QStringLiteral("Linked Path: <span style=\"color: gray;\">%2</span>").arg(item->actualFilePath());
    return QString();
}

} // namespace

QList<Interfaces::IDesignViewExtensions*> collectViewExtensions()
{
    QList<Interfaces::IDesignViewExtensions*> extensions;
    const QList<QObject*> pooled = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IDesignViewExtensions/1.0"));
    for (QObject* obj : pooled) {
        if (auto* extension = qobject_cast<Interfaces::IDesignViewExtensions*>(obj))
            extensions.append(extension);
    }
    return extensions;
}

QString readFilePathDisplay()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/DisplayOptions/file_path_display"), QStringLiteral("Names Only"))
        .toString();
}

QString fileDescription(DesignFile* file)
{
    if (!file)
        return QString();
    const MimeTypes::MimeType type =
        DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(QFileInfo(file->actualFilePath()));
    if (!type.isValid())
        return QString();
    if (!type.comment().isEmpty())
        return type.comment();
    return QLatin1Char('.') + file->completeSuffix() + QStringLiteral(" (") + type.name() + QLatin1Char(')');
}

QVariant linkedItemData(const ModelState& state, AbstractDesignLinkedItem* item, int role)
{
    QVariant result;
    switch (role) {
    case Qt::DisplayRole:
        result = displayText(state, item);
        break;
    case Qt::DecorationRole:
        result = decoration(state, item);
        break;
    case Qt::ToolTipRole:
        result = toolTip(state, item);
        if (result.toString().isEmpty())
            result = QVariant();
        break;
    case Qt::ForegroundRole:
        if (state.performanceMode < 2) {
            Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
            result = itemExists(state, item) ? manager->colorFileExisting() : manager->colorFileNotExisting();
        }
        break;
    default:
        break;
    }
    if (state.performanceMode >= 2)
        return result;
    for (Interfaces::IDesignViewExtensions* extension : state.viewExtensions) {
        const QVariant custom = extension->customItemRoleData(role, item, state.designWidgetName);
        if (custom.isValid())
            result = custom;
    }
    return result;
}

QVariant nodeData(const ModelState& state, CoreGui::TreeNode* node, Interfaces::IDesign* design, int role)
{
    if (role == Qt::DisplayRole || state.performanceMode >= 2)
        return QVariant();
    QVariant result;
    switch (role) {
    case Qt::ForegroundRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::ForegroundColorRole))
            result = node->getForegroundColor();
        break;
    case Qt::BackgroundRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::BackgroundColorRole))
            result = node->getBackgroundColor();
        break;
    case Qt::FontRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::FontRole))
            result = node->getFont();
        break;
    case Qt::TextAlignmentRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::AlignmentRole))
            result = int(node->getAlignment());
        break;
    case Qt::ToolTipRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::ToolTipRole))
            result = node->getToolTip();
        break;
    case Qt::WhatsThisRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::WhatsThisRole))
            result = node->getWhatsThis();
        break;
    case Qt::StatusTipRole:
        if (node->hasFormatting(CoreGui::AbstractTreeItem::StatusTipRole))
            result = node->getStatusTip();
        break;
    default:
        break;
    }
    if (design) {
        const DesignIdParameters parameters = design->designIdParameters();
        for (Interfaces::IDesignViewExtensions* extension : state.viewExtensions) {
            const QVariant custom = extension->customDesignFileNodeRoleData(role, node->objectName(), parameters,
                                                                            state.designWidgetName);
            if (custom.isValid())
                result = custom;
        }
    }
    return result;
}

QVariant descriptionData(QObject* obj)
{
    const QVariant value = obj->property(s_description);
    if (!value.isValid() || !value.canConvert<Core::SharedProperty>())
        return QVariant();
    return value.value<Core::SharedProperty>().value().toString();
}

bool setDescription(QObject* obj, const QVariant& value, bool allow_empty)
{
    const QString text = value.toString();
    if (Core::ObjectManager::propertyExists(obj, QLatin1String(s_description))
        && sharedText(obj, s_description) == text)
        return false;
    if (text.isEmpty() && !allow_empty)
        return false;
    // An empty text is kept as a property of its own: an invalid value
    // would remove the property rather than clear it.
    const Core::SharedProperty property(QLatin1String(s_description), text, true);
    if (!Core::ObjectManager::setSharedProperty(obj, property))
        return false;
    if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj))
        item->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners);
    return true;
}

} // namespace DesignItemsModelSupport
} // namespace TervalonCore
