#include "treefileitem.h"

#include "namingpolicyfilter.h"

#include <corvexacore/cachekeys.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/pathcleaning.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {
std::atomic<quint64> g_pathGeneration{0};
} // namespace

namespace Core {

quint64 filePathsGeneration()
{
    return g_pathGeneration.load();
}

} // namespace Core

namespace CoreGui {

TreeFileItem::TreeFileItem(const QString& file_path, const QString& relative_to_path,
                           PathDisplay path_display, QObject* parent)
    : TreeItemBase(QString(), parent)
    , m_filePath(file_path)
    , m_relativeToPath(relative_to_path)
    , m_pathDisplay(path_display)
{
    setObjectName(actualFilePath());
}

QString TreeFileItem::actualFilePathFor(const QString& file_path, const QString& relative_to_path) const
{
    if (file_path.isEmpty())
        return QString();
    if (!relative_to_path.isEmpty() && Core::isRelativePathQuick(file_path))
        return Core::cleanPathQuick(QDir(relative_to_path).filePath(file_path));
    return Core::cleanPathQuick(file_path);
}

bool TreeFileItem::setFile(const QString& file_path, const QString& relative_to_path, bool broadcast,
                           QString* error)
{
    const QString new_name = actualFilePathFor(file_path, relative_to_path);
    if (new_name != objectName()
        && Core::ObjectManager::propertyExists(this, QLatin1String(NamingPolicyFilter::NameProperty))
        && !Core::Observer::isSubjectPropertyChangeAllowed(this, QLatin1String(NamingPolicyFilter::NameProperty),
                                                           new_name, error))
        return false;
    applyPath(file_path, relative_to_path, broadcast);
    return true;
}

void TreeFileItem::setFileForce(const QString& file_path, const QString& relative_to_path, bool broadcast)
{
    applyPath(file_path, relative_to_path, broadcast);
}

void TreeFileItem::applyPath(const QString& file_path, const QString& relative_to_path, bool broadcast)
{
    if (file_path == m_filePath && relative_to_path == m_relativeToPath)
        return;
    m_filePath = file_path;
    m_relativeToPath = relative_to_path;
    ++g_pathGeneration;
    Core::noteObserverTreeChange(parent());
    const QString old_name = objectName();
    const QString new_name = actualFilePath();
    setObjectName(new_name);
    if (Core::ObjectManager::propertyExists(this, QLatin1String(NamingPolicyFilter::NameProperty))) {
        Core::SharedProperty name = Core::ObjectManager::getSharedProperty(this, QLatin1String(NamingPolicyFilter::NameProperty));
        name.setValue(new_name);
        setProperty(NamingPolicyFilter::NameProperty, QVariant::fromValue(name));
        if (broadcast && old_name != new_name)
            Core::Observer::notifySubjectPropertyChanged(this, QLatin1String(NamingPolicyFilter::NameProperty),
                                                         old_name, new_name);
    }
    if (!signalsBlocked())
        filePathApplied();
    emit filePathChanged(m_filePath);
    if (broadcast) {
        for (Core::Observer* observer : Core::Observer::parentReferences(this))
            observer->refreshViewsLayout();
    }
}

bool TreeFileItem::setRelativeToPath(const QString& path, bool broadcast)
{
    return setFile(m_filePath, path, broadcast);
}

bool TreeFileItem::setFilePath(const QString& file_path, bool broadcast)
{
    return setFile(file_path, m_relativeToPath, broadcast);
}

QString TreeFileItem::path() const
{
    return m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).path();
}

QString TreeFileItem::absoluteToRelativeFilePath() const
{
    if (m_relativeToPath.isEmpty())
        return m_filePath;
    return QDir(m_relativeToPath).relativeFilePath(actualFilePath());
}

QString TreeFileItem::absoluteToRelativePath() const
{
    if (m_relativeToPath.isEmpty())
        return path();
    return QDir(m_relativeToPath).relativeFilePath(actualPath());
}

QString TreeFileItem::actualFilePath() const
{
    return actualFilePathFor(m_filePath, m_relativeToPath);
}

QString TreeFileItem::actualPath() const
{
    const QString actual = actualFilePath();
    return actual.isEmpty() ? QString() : QFileInfo(actual).path();
}

bool TreeFileItem::exists() const
{
    const QString actual = actualFilePath();
    return !actual.isEmpty() && QFileInfo::exists(actual);
}

QString TreeFileItem::fileName() const
{
    return QFileInfo(m_filePath).fileName();
}

QString TreeFileItem::baseName() const
{
    return QFileInfo(m_filePath).baseName();
}

QString TreeFileItem::completeBaseName() const
{
    return QFileInfo(m_filePath).completeBaseName();
}

QString TreeFileItem::suffix() const
{
    return QFileInfo(m_filePath).suffix();
}

QString TreeFileItem::completeSuffix() const
{
    return QFileInfo(m_filePath).completeSuffix();
}

bool TreeFileItem::isRelative() const
{
    return QFileInfo(m_filePath).isRelative();
}

QString TreeFileItem::displayName() const
{
    switch (m_pathDisplay) {
    case DisplayFilePath:
        return m_filePath;
    case DisplayActualFilePath:
        return actualFilePath();
    case DisplayFileName:
        break;
    }
    return fileName();
}

} // namespace CoreGui
