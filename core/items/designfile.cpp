#include "designfile.h"

#include "designfiledata.h"
#include <items/itemproperties.h>
#include <structures/designnode.h>
#include "itemstructurelookup.h"

#include <propertyxml/sharedpropertyxml.h>
#include <interfaces/idesign.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <structures/structuremimedatabase.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using Core::CorvexaCategory;
using Core::ObjectManager;
using Core::SharedProperty;

namespace TervalonCore {

namespace {

const char kHashCode[] = "Hash Code";

} // namespace

Core::FactoryItem<QObject, DesignFile> DesignFile::factory;

DesignFile::DesignFile(const QString& file_path, const QString& relative_to_path, QObject* parent)
    : AbstractDesignLinkedItem(TypeDesignFile, file_path, relative_to_path, parent)
    , d(new DesignFileData)
{
    if (!file_path.isEmpty())
        handlePathChanged();
    installEventFilter(this);
    QString error;
    if (!ObjectManager::constructDefaultPropertiesOnObject(this, &error))
        qDebug() << QStringLiteral("\"%1\"").arg(error);
}

DesignFile::DesignFile(const DesignFile& other)
    : AbstractDesignLinkedItem(TypeDesignFile, other.filePath(), other.relativeToPath(), nullptr)
    , d(new DesignFileData)
{
    const bool blocked = blockSignals(true);
    copyStateFrom(other, QStringLiteral(" in copy constructor."));
    if (!CoreGui::TreeFileItem::filePath().isEmpty())
        handlePathChanged();
    installEventFilter(this);
    blockSignals(blocked);
}

DesignFile::~DesignFile()
{
    delete d;
}

DesignFile& DesignFile::operator=(const DesignFile& other)
{
    if (&other == this)
        return *this;
    const bool blocked = blockSignals(true);
    setFileForce(other.filePath(), other.relativeToPath(), true);
    copyStateFrom(other, QStringLiteral(" during = operator overload."));
    blockSignals(blocked);
    setModificationState(true, NotifyListeners, false);
    return *this;
}

// Properties, activity, category and the cached answers of other; never its
// design or its place in a tree.
void DesignFile::copyStateFrom(const DesignFile& other, const QString& log_suffix)
{
    if (!ObjectManager::removeDynamicProperties(this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to remove dynamic properties from file ") + actualFilePath() + log_suffix);
    if (!ObjectManager::cloneObjectProperties(
            &other, this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to clone dynamic properties to new file ") + actualFilePath() + log_suffix);
    setActive(other.isActive());
    setCategory(other.getCategory(-1), -1);
    d->designNode = other.d->designNode;
    d->workingFolderPath = other.d->workingFolderPath;
    d->mimeTypeName = other.d->mimeTypeName;
    d->association = other.d->associationCached ? other.d->association : nullptr;
    d->associationCached = !d->association.isNull();
}

bool DesignFile::operator==(const DesignFile& other) const
{
    return Core::FileUtils::comparePaths(actualFilePath(), other.actualFilePath(), Qt::CaseInsensitive)
        && getCategoryString(QStringLiteral("::"), -1) == other.getCategoryString(QStringLiteral("::"), -1);
}

void DesignFile::clearCaches()
{
    d->designNode = nullptr;
    d->association = nullptr;
    d->associationCached = false;
    d->workingFolderPath.clear();
    d->mimeTypeName.clear();
}

FileAssociation* DesignFile::fileAssociation(bool cached_only) const
{
    if (d->associationCached || cached_only)
        return d->association;
    Interfaces::IDesign* owner = design();
    if (!owner) {
        qDebug() << Q_FUNC_INFO << "Failed to find file association on file without a design:"
                 << actualFilePath();
        return nullptr;
    }
    DesignStructure* structure = owner->designStructure();
    if (!structure) {
        qDebug() << Q_FUNC_INFO
                 << "Failed to find file association on file in a design without a design structure:"
                 << actualFilePath();
        return nullptr;
    }
    d->association = ItemStructureLookup::associationForPath(structure, actualFilePath());
    d->associationCached = true;
    return d->association;
}

void DesignFile::setCachedFileAssociation(FileAssociation* association)
{
    d->association = association;
    d->associationCached = true;
    if (association)
        d->mimeTypeName = association->mimeTypeName();
}

QString DesignFile::mimeTypeName(bool cached_only) const
{
    if (!d->mimeTypeName.isEmpty() || cached_only)
        return d->mimeTypeName;
    if (const FileAssociation* association = fileAssociation(false))
        return association->mimeTypeName();
    const QString unknown = QStringLiteral("unknown_mime_type");
    if (exists()) {
        const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForFile(actualFilePath());
        if (!type.isValid())
            return unknown;
        d->mimeTypeName = type.name();
        return d->mimeTypeName;
    }
    // Judged by the name alone: the database matches whole suffixes only.
    const QList<MimeTypes::MimeType> types
        = structureMimeDatabase()->mimeTypesForFileName(fileName());
    if (types.isEmpty())
        return unknown;
    d->mimeTypeName = types.first().name();
    return d->mimeTypeName;
}

QString DesignFile::defaultDatabaseCategory() const
{
    const FileAssociation* association = fileAssociation(false);
    return association ? association->getCategoryString(QStringLiteral("::"), -1) : QString();
}

DesignNode* DesignFile::designNode(bool ignore_custom_node, bool cached_only) const
{
    Interfaces::IDesign* owner = design();
    DesignStructure* structure = owner ? owner->designStructure() : nullptr;
    if (!structure)
        return nullptr;
    if (d->designNode || cached_only)
        return d->designNode;
    if (hasCustomNode() && !ignore_custom_node) {
        if (DesignNode* node = structure->designNodeWithName(customNode(), true)) {
            d->designNode = node;
            return node;
        }
    }
    const FileAssociation* association = fileAssociation(false);
    const QString name = association ? association->designNode() : structure->unassignedFileAssociationsNode();
    d->designNode = structure->designNodeWithName(name, true);
    return d->designNode;
}

void DesignFile::setCachedDesignNode(DesignNode* node)
{
    if (node && node != d->designNode)
        d->designNode = node;
}

QString DesignFile::workingFolderPathInDatabase(bool ignore_custom_node, bool cached_only) const
{
    Interfaces::IDesign* owner = design();
    if (!owner)
        return QStringLiteral("INVALID_PARENT_DESIGN");
    if (!owner->designStructure())
        return QStringLiteral("INVALID_DATABASE");
    if (!d->workingFolderPath.isEmpty() || cached_only)
        return d->workingFolderPath;
    if (const DesignNode* node = designNode(ignore_custom_node, false))
        d->workingFolderPath = node->workingFolderPath(getCategoryString(QString(QDir::separator()), -1));
    else
        d->workingFolderPath = owner->workingFolderPath();
    return d->workingFolderPath;
}

bool DesignFile::isFile() const
{
    return QFileInfo(actualFilePath()).isFile();
}

void DesignFile::setActive(bool active, bool* defined)
{
    bool handled = false;
    if (Interfaces::IDesign* owner = design())
        owner->setFileActivity(this, active, &handled);
    if (handled)
        setProperty(Constants::ITEM_ACTIVITY, QVariant());
    else
        setTempActivity(active);
    if (defined)
        *defined = true;
}

bool DesignFile::isActive(bool* defined) const
{
    if (Interfaces::IDesign* owner = design()) {
        bool handled = false;
        const bool active = owner->getFileActivity(this, &handled);
        if (handled) {
            if (defined)
                *defined = true;
            return active;
        }
    }
    if (defined)
        *defined = false;
    return tempActivity();
}

bool DesignFile::hasHash() const
{
    return ObjectManager::propertyExists(this, QLatin1String(kHashCode));
}

int DesignFile::getHash() const
{
    if (!hasHash())
        return -1;
    const QVariant value = ObjectManager::getSharedProperty(this, QLatin1String(kHashCode)).value();
    bool ok = false;
    const uint bits = value.toUInt(&ok);
    return ok ? static_cast<int>(bits) : value.toInt();
}

void DesignFile::setHash(int hash)
{
    if (hasHash() && getHash() == hash)
        return;
    const SharedProperty property(QLatin1String(kHashCode), QVariant::fromValue(static_cast<uint>(hash)), true,
                                  false);
    if (ObjectManager::setSharedProperty(this, property))
        setModificationState(true, NotifyListeners, false);
    else
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("Failed to set hash code on file: ")
                                                    + actualFilePath());
}

namespace {

quint32 hashStep(quint32 h, const char* data, qint64 size)
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* end = p + size;
    for (; p != end; ++p) {
        h = (h << 4) + *p;
        const quint32 top = h & 0xf0000000u;
        h ^= top >> 23;
        h &= ~top;
    }
    return h;
}

} // namespace

int DesignFile::hashBytes(const QByteArray& bytes)
{
    return static_cast<int>(hashStep(0, bytes.constData(), bytes.size()));
}

int DesignFile::hashFileContent(const QString& path, bool* ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return -1;
    }
    // One buffer per thread: files of many designs are hashed on the same
    // worker threads, and a fresh large buffer per file costs more than the
    // hashing of a small file.
    static thread_local QByteArray buffer(256 * 1024, Qt::Uninitialized);
    quint32 h = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got <= 0)
            break;
        h = hashStep(h, buffer.constData(), got);
    }
    if (ok)
        *ok = true;
    return static_cast<int>(h);
}

QString DesignFile::hashSourcePath(bool* ok) const
{
    auto answer = [ok](bool success, const QString& path) {
        if (ok)
            *ok = success;
        return path;
    };
    const QString path = actualFilePath();
    if (const FileAssociation* association = fileAssociation(false)) {
        if (!association->diffFileContents() || association->generatedFile())
            return answer(true, QString());
        if (!association->mimeType().inherits(QStringLiteral("text/plain")))
            return answer(true, QString());
        if (!QFileInfo::exists(path))
            return answer(true, QString());
    } else {
        const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForFile(path);
        if (!type.isValid() || !type.inherits(QStringLiteral("text/plain")))
            return answer(false, QString());
    }
    return answer(true, path);
}

int DesignFile::calculateHash(bool* ok) const
{
    const QString path = hashSourcePath(ok);
    if (path.isEmpty())
        return -1;
    const int hash = hashFileContent(path, ok);
    if (hash == -1)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to open file in ReadOnly mode in order to calculate hash: ") + path);
    return hash;
}

Core::InstanceFactoryInfo DesignFile::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design File"),
                                     actualFilePath());
}

bool DesignFile::exportParameters(QList<SharedProperty>* parameters) const
{
    if (!parameters)
        return true;
    static const QStringList dropped = { QStringLiteral("Description"), QStringLiteral("Cache File Reference"),
                                         QStringLiteral("Activity"), QStringLiteral("Has Custom Category") };
    parameters->clear();
    for (const SharedProperty& property : SharedPropertyXml::getSharedPropertiesOnObject(this, true)) {
        if (!dropped.contains(property.propertyName()))
            parameters->append(property);
    }
    parameters->append(SharedProperty(QStringLiteral("Active"), isActive()));
    if (hasCustomCategory())
        parameters->append(SharedProperty(QStringLiteral("Custom Category"),
                                          getCategoryString(QStringLiteral("::"), -1)));
    parameters->append(SharedProperty(QStringLiteral("ExportOs"), QStringLiteral("Unix")));
    return true;
}

DesignFile::ExportResultFlags DesignFile::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    return exportParametersXml(doc, object_node);
}

DesignFile::ExportResultFlags DesignFile::importXml(QDomDocument* doc, QDomElement* object_node,
                                                    QList<QPointer<QObject>>&)
{
    return importParametersXml(doc, object_node);
}

DesignFile::ExportResultFlags DesignFile::importParameters(const QList<SharedProperty>& properties)
{
    ExportResultFlags result = Complete;
    for (const SharedProperty& property : properties) {
        const QString name = property.propertyName();
        if (name == QLatin1String("ExportOs"))
            continue;
        if (name == QLatin1String("Active")) {
            setActive(property.value().toBool());
        } else if (name == QLatin1String("Custom Category")) {
            setHasCustomCategory(true);
            setCategoryString(property.value().toString(), QStringLiteral("::"));
        } else if (QString error; !ObjectManager::setSharedProperty(this, property, &error)) {
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Failed to set file parameter \"") + name
                    + QStringLiteral("\" during import. Import will be incomplete on file: ") + actualFilePath()
                    + (error.isEmpty() ? QString() : QStringLiteral(". ") + error),
                exportTask(), Logging::Logger::Warning);
            result = Incomplete;
        }
    }
    setModificationState(true, NotifyListeners, false);
    return result;
}

} // namespace TervalonCore
