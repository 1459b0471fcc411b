#include "abstractdesignlinkeditem.h"
#include <interfaces/settingslocation.h>

#include "itemstructurelookup.h"

#include <corelog.h>
#include <corvexacore/domhelpers.h>
#include <corvexacore/pathhelpers.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <items/itemproperties.h>
#include <propertyxml/sharedpropertyxml.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QUrl>

using Core::FileUtils;
using Core::GuardedRemoval;
using Core::ObjectManager;
using Core::SharedProperty;

namespace TervalonCore {

namespace {

// Guards of AbstractDesignLinkedItem::FirmwareRepositoryWarningOff alive now.
int firmware_warning_off_count = 0;

using Core::removeAllAttributes;

const char kGenerated[] = "Generated Item";
const char kVersionAssociation[] = "Version Association";
const char kOriginalLocation[] = "Original Location";

// Every item carries the flag from birth: its name is static text, which the
// properties of all items share instead of each holding a copy.
QString linkedItemGeneratedName()
{
    return QStringLiteral("Generated Item");
}

// Asked of every file a design takes, as the name above.
QString linkedItemActivityName()
{
    return QStringLiteral("Activity");
}

} // namespace

struct AbstractDesignLinkedItemData
{
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designGuard;
    AbstractDesignLinkedItem::LinkedItemType itemType = AbstractDesignLinkedItem::TypeDesignFile;
    // The full path and the stored path pair it was made from: a path can
    // change with signals blocked, so the pair decides whether it still holds.
    mutable QString actualPathCache;
    mutable QString cachedFilePath;
    mutable QString cachedRelativeToPath;
    // Followed from the item's property changes (event()).
    bool versionAssociated = false;
    AbstractDesignLinkedItem::VisibleMark visibleMark = AbstractDesignLinkedItem::VisibleMark::None;
    bool visibleMarkUnwritten = false;
};

AbstractDesignLinkedItem::AbstractDesignLinkedItem(LinkedItemType item_type, const QString& file_path,
                                                   const QString& relative_to_path, QObject* parent)
    : CoreGui::TreeFileItem(file_path, relative_to_path, DisplayFileName, parent)
    , d(new AbstractDesignLinkedItemData)
{
    d->itemType = item_type;
    // No connection to filePathChanged for the cached full path: it holds
    // only while the stored path pair matches (actualFilePath()), and a
    // connection per item costs every design file its memory.
    setSharedFlagProperty(linkedItemGeneratedName(), false, false, false);
}

AbstractDesignLinkedItem::AbstractDesignLinkedItem(const AbstractDesignLinkedItem& other)
    : CoreGui::TreeFileItem(other.filePath(), other.relativeToPath(), DisplayFileName, nullptr)
    , d(new AbstractDesignLinkedItemData)
{
    d->itemType = other.d->itemType;
    d->actualPathCache = other.actualFilePath();
    d->cachedFilePath = CoreGui::TreeFileItem::filePath();
    d->cachedRelativeToPath = CoreGui::TreeFileItem::relativeToPath();
    setSharedFlagProperty(
        QLatin1String(Constants::ITEM_EXCLUDE_FROM_ARCHIVES), false, false, false);
    setSharedFlagProperty(linkedItemGeneratedName(), false, false, false);
}

AbstractDesignLinkedItem::~AbstractDesignLinkedItem()
{
    delete d;
}

// Every change of a dynamic property, whoever makes it, reaches the object
// as this event.
bool AbstractDesignLinkedItem::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray& name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == kVersionAssociation) {
            d->versionAssociated =
                ObjectManager::getSharedProperty(this, QLatin1String(kVersionAssociation)).value().isValid();
        } else if (name == VisibleMarkProperty) {
            const QVariant mark =
                ObjectManager::getSharedProperty(this, QLatin1String(VisibleMarkProperty)).value();
            if (!property(VisibleMarkProperty).isValid())
                d->visibleMark = VisibleMark::None;
            else if (mark.userType() == QMetaType::Bool)
                d->visibleMark = mark.toBool() ? VisibleMark::Shown : VisibleMark::Hidden;
            else
                d->visibleMark = VisibleMark::Other;
            d->visibleMarkUnwritten = false;
        }
    }
    return CoreGui::TreeFileItem::event(event);
}

AbstractDesignLinkedItem::VisibleMark AbstractDesignLinkedItem::visibleMark() const
{
    return d->visibleMark;
}

void AbstractDesignLinkedItem::decideVisibleMark(bool shown)
{
    d->visibleMark = shown ? VisibleMark::Shown : VisibleMark::Hidden;
    d->visibleMarkUnwritten = true;
}

bool AbstractDesignLinkedItem::isVisibleMarkUnwritten() const
{
    return d->visibleMarkUnwritten;
}

AbstractDesignLinkedItem::LinkedItemType AbstractDesignLinkedItem::itemType() const
{
    return d->itemType;
}

Interfaces::IDesign* AbstractDesignLinkedItem::design() const
{
    return d->designGuard ? d->design : nullptr;
}

void AbstractDesignLinkedItem::setDesign(Interfaces::IDesign* design)
{
    d->design = design;
    d->designGuard = design ? design->objectBase() : nullptr;
}

void AbstractDesignLinkedItem::setSharedFlagProperty(const QString& name, const QVariant& value,
                                                     bool read_only, bool removable)
{
    SharedProperty property(name, value, read_only, removable);
    ObjectManager::setSharedProperty(this, property);
}

QString AbstractDesignLinkedItem::filePath() const
{
    return Core::cleanNativePath(CoreGui::TreeFileItem::filePath());
}

QString AbstractDesignLinkedItem::actualFilePath() const
{
    const QString stored = CoreGui::TreeFileItem::filePath();
    const QString relative_to = CoreGui::TreeFileItem::relativeToPath();
    if (!d->actualPathCache.isEmpty() && stored == d->cachedFilePath
        && relative_to == d->cachedRelativeToPath)
        return d->actualPathCache;
    d->actualPathCache = Core::cleanNativePath(CoreGui::TreeFileItem::actualFilePath());
    d->cachedFilePath = stored;
    d->cachedRelativeToPath = relative_to;
    return d->actualPathCache;
}

void AbstractDesignLinkedItem::handlePathChanged()
{
    if (!d->actualPathCache.isNull())
        d->actualPathCache = QString();
}

bool AbstractDesignLinkedItem::isInParentFolder(const QString& folder_path) const
{
    return FileUtils::pathStartsWith(actualFilePath(), folder_path, Qt::CaseInsensitive);
}

bool AbstractDesignLinkedItem::isLink() const
{
    Interfaces::IDesign* owner = design();
    if (!owner)
        return false;
    return !isInParentFolder(owner->workingFolderPath());
}

QString AbstractDesignLinkedItem::relativeFilePathToDir(const QString& dir) const
{
    return QDir(dir).relativeFilePath(actualFilePath());
}

bool AbstractDesignLinkedItem::validatePathStartReplacement(const QString& search,
                                                            const QString& replacement) const
{
    return validatePathStartReplacement(actualFilePath(), search, replacement);
}

bool AbstractDesignLinkedItem::validatePathStartReplacement(const QString& path, const QString& search,
                                                            const QString& replacement)
{
    const bool starts = FileUtils::pathStartsWith(path, search, Qt::CaseInsensitive);
    if (FileUtils::pathStartsWith(replacement, search, Qt::CaseInsensitive))
        return starts && !FileUtils::pathStartsWith(path, replacement, Qt::CaseInsensitive);
    return starts;
}

bool AbstractDesignLinkedItem::isRelativeCrossPlatformPath(const QString& path,
                                                           const QString& operating_system)
{
    if (operating_system != QLatin1String("Windows"))
        return QFileInfo(path).isRelative();
    if (path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() <= 1)
        return true;
    return !(path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
}

bool AbstractDesignLinkedItem::caseSensitiveExists(Qt::CaseSensitivity cs) const
{
    if (!exists())
        return false;
    if (d->itemType == TypeDesignFolder)
        return true;
    const QFileInfo info(actualFilePath());
    return info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System).contains(info.fileName(), cs);
}

QPixmap AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(const QPixmap& icon)
{
    QPixmap result(16, 16);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, icon);
    const QPixmap overlay(QStringLiteral(":/icons/shortcut_overlay_8x8.png"));
    painter.drawPixmap(16 - 1 - overlay.width(), 16 - 1 - overlay.height(), overlay);
    painter.end();
    return result;
}

bool AbstractDesignLinkedItem::exportParameters(QList<Core::SharedProperty>*) const
{
    return false;
}

AbstractDesignLinkedItem::ExportResultFlags
AbstractDesignLinkedItem::importParameters(const QList<Core::SharedProperty>&)
{
    return Complete;
}

AbstractDesignLinkedItem::ExportResultFlags AbstractDesignLinkedItem::exportParametersXml(QDomDocument* doc,
                                                                                        QDomElement* object_node) const
{
    removeAllAttributes(object_node);
    QList<Core::SharedProperty> properties;
    exportParameters(&properties);
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(properties, doc, object_node, true, exportTask());
    return Complete;
}

AbstractDesignLinkedItem::ExportResultFlags AbstractDesignLinkedItem::importParametersXml(QDomDocument* doc,
                                                                                        QDomElement* object_node)
{
    const ExportResultFlags result =
        importParameters(SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, object_node, exportTask()));
    return result;
}

bool AbstractDesignLinkedItem::tempActivity() const
{
    return ObjectManager::getSharedProperty(this, linkedItemActivityName())
        .value()
        .toBool();
}

void AbstractDesignLinkedItem::setTempActivity(bool active)
{
    setSharedFlagProperty(linkedItemActivityName(), active, true, false);
}

bool AbstractDesignLinkedItem::hasTempActivity() const
{
    return ObjectManager::propertyExists(this, linkedItemActivityName());
}

bool AbstractDesignLinkedItem::isGenerated() const
{
    return ObjectManager::getSharedProperty(this, QLatin1String(kGenerated)).value().toBool();
}

void AbstractDesignLinkedItem::setIsGenerated(bool generated)
{
    SharedProperty property = ObjectManager::getSharedProperty(this, QLatin1String(kGenerated));
    // Batches set the flag on every file they add, mostly to what it is.
    if (property.value().userType() == QMetaType::Bool && property.value().toBool() == generated
        && !property.isRemovable())
        return;
    property.setPropertyName(linkedItemGeneratedName());
    property.setValue(generated);
    property.setIsRemovable(false);
    ObjectManager::setSharedProperty(this, property);
}

bool AbstractDesignLinkedItem::isGeneratedAccordingToDatabase() const
{
    Interfaces::IDesign* owner = design();
    if (d->itemType != TypeDesignFile || !owner || !owner->designStructure())
        return false;
    const FileAssociation* association = ItemStructureLookup::associationForPath(
        owner->designStructure(), actualFilePath());
    return association && association->generatedFile();
}

QString AbstractDesignLinkedItem::versionAssociation() const
{
    const QVariant value = ObjectManager::getSharedProperty(this, QLatin1String(kVersionAssociation)).value();
    return value.isValid() ? value.toString() : QStringLiteral("");
}

bool AbstractDesignLinkedItem::hasVersionAssociation() const
{
    return d->versionAssociated;
}

void AbstractDesignLinkedItem::setVersionAssociation(const QString& version)
{
    if (versionAssociation() == version)
        return;
    ObjectManager::setSharedProperty(this, QLatin1String(kVersionAssociation), version);
    setModificationState(true, NotifyListeners, false);
}

QString AbstractDesignLinkedItem::copiedFromPath() const
{
    const SharedProperty property = ObjectManager::getSharedProperty(this, QLatin1String(kOriginalLocation));
    return property.value().isValid() ? property.value().toString() : QString();
}

void AbstractDesignLinkedItem::repointTo(const QString& destination)
{
    const QString old_path = actualFilePath();
    setFileForce(destination, QString(), true);
    if (Interfaces::IDesign* owner = design(); owner && old_path != actualFilePath())
        owner->handleItemRepointed();
}

void AbstractDesignLinkedItem::setCopiedFromPath(const QString& path)
{
    setSharedFlagProperty(QLatin1String(kOriginalLocation), path, true, false);
}

bool AbstractDesignLinkedItem::isExcludedFromArchives() const
{
    return ObjectManager::getSharedProperty(
        this, QLatin1String(Constants::ITEM_EXCLUDE_FROM_ARCHIVES))
        .value()
        .toBool();
}

bool AbstractDesignLinkedItem::openRelativeToPath() const
{
    const QString path = relativeToPath();
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (opened)
        log(Logging::Logger::Info, tr("Successfully opened relative to path at: %1").arg(path));
    else
        log(Logging::Logger::Error, tr("Failed to open relative to path at: %1").arg(path));
    return opened;
}

bool AbstractDesignLinkedItem::openActualPath() const
{
    QString path;
    if (d->itemType == TypeDesignFile)
        path = actualPath();
    else if (d->itemType == TypeDesignFolder)
        path = actualFilePath();
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (opened)
        log(Logging::Logger::Info, tr("Successfully opened file path at: %1").arg(path));
    else
        log(Logging::Logger::Error, tr("Failed to open file path at: %1").arg(path));
    return opened;
}

AbstractDesignLinkedItem::FirmwareRepositoryWarningOff::FirmwareRepositoryWarningOff()
{
    ++firmware_warning_off_count;
}

AbstractDesignLinkedItem::FirmwareRepositoryWarningOff::~FirmwareRepositoryWarningOff()
{
    --firmware_warning_off_count;
}

bool AbstractDesignLinkedItem::isFirmwareRepositoryWarningHeldOff()
{
    return firmware_warning_off_count > 0;
}

bool AbstractDesignLinkedItem::confirmFirmwareRepositoryChange(const QString& text) const
{
    if (isFirmwareRepositoryWarningHeldOff())
        return true;
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("FirmwareDesigns"));
    settings.beginGroup(QStringLiteral("Environment"));
    const QString repository = settings.value(QStringLiteral("firmware_repository_path")).toString();
    const bool warn = settings.value(QStringLiteral("warn_moving_from_firmware_repository"), true).toBool();
    if (!warn || repository.isEmpty()
        || !FileUtils::pathStartsWith(actualFilePath(), repository, Qt::CaseInsensitive))
        return true;
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = tr("Firmware Repository");
    question.text = text;
    question.informativeText = tr("Are you sure you want to allow this?");
    question.detailedText = tr("File name: ") + actualFilePath();
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

// A folder of the design's working folder was put there by the design; any
// other folder is the user's own, so its whole tree goes only on their word.
bool AbstractDesignLinkedItem::confirmFolderRemoval(const QString& path, bool silent) const
{
    Interfaces::IDesign* owner = design();
    if (owner && !isLink() && !FileUtils::comparePaths(path, owner->workingFolderPath(), Qt::CaseInsensitive))
        return true;
    if (silent) {
        log(Logging::Logger::Warning,
                   tr("Did not remove the folder %1: it lies outside the design's working folder.")
                       .arg(path));
        return false;
    }
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = tr("Remove Folder?");
    question.text = tr("The folder you are about to remove lies outside your design's working folder:")
        + QStringLiteral("\n\n") + path;
    question.informativeText = tr("Do you want to remove this folder with everything in it?");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

bool AbstractDesignLinkedItem::removeFromComputer(bool silent, QString* reason)
{
    // Inside the working folder the removal stays inside it; an item linked
    // from elsewhere is confined to itself (a file to its own folder).
    const QString path = actualFilePath();
    Interfaces::IDesign* owner = design();
    QString root = owner ? owner->workingFolderPath() : QString();
    if (root.isEmpty() || !GuardedRemoval::refusalReason(path, root).isEmpty())
        root = d->itemType == TypeDesignFolder
                   ? path
                   : GuardedRemoval::physicalPath(path, false).section(QLatin1Char('/'), 0, -2);
    QString error;
    const bool removed = removeFromComputer(silent, root, &error);
    if (!removed && !error.isEmpty())
        log(Logging::Logger::Warning, error);
    if (!removed && reason)
        *reason = error;
    return removed;
}

bool AbstractDesignLinkedItem::removeFromComputer(bool silent, const QString& root, QString* error)
{
    const QString path = actualFilePath();
    const auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!silent
        && !confirmFirmwareRepositoryChange(tr("You are attempting to remove a file from your firmware "
                                               "repository path.")))
        return refuse(tr("Did not remove \"%1\": the removal was not confirmed.").arg(path));
    // A relative path would be resolved against the process's current folder,
    // which is nothing the user chose.
    if (path.isEmpty() || QFileInfo(path).isRelative()) {
        if (error)
            *error = tr("Did not remove \"%1\": the item has no absolute path.").arg(path);
        return false;
    }
    if (d->itemType == TypeDesignFolder && !confirmFolderRemoval(path, silent))
        return refuse(silent ? tr("Did not remove the folder \"%1\": the design's working folder itself, a link "
                                  "or a folder of no design is removed only when the user confirms it.")
                                   .arg(path)
                             : tr("Did not remove \"%1\": the removal was not confirmed.").arg(path));
    if (d->itemType != TypeDesignFile && d->itemType != TypeDesignFolder)
        return refuse(tr("Did not remove \"%1\": it is neither a file nor a folder.").arg(path));
    // A file item never takes a folder that now stands in its place with it.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        if (error)
            *error = tr("Did not remove \"%1\": it does not exist.").arg(path);
        return false;
    }
    if (d->itemType == TypeDesignFile && info.isDir() && !info.isSymLink()) {
        if (error)
            *error = tr("Did not remove \"%1\": a folder stands where the file was.").arg(path);
        return false;
    }
    return GuardedRemoval::remove(path, root, error);
}

} // namespace TervalonCore
