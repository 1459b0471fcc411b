#include "designstructuremanager.h"

#include "custommimetypes.h"
#include "designstructure.h"
#include "structurelog.h"

#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace TervalonCore {

namespace {
DesignStructureManager* s_structureManager = nullptr;
}

DesignStructureManager* DesignStructureManager::instance()
{
    if (s_structureManager)
        return s_structureManager;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_structureManager)
        s_structureManager = new DesignStructureManager;
    return s_structureManager;
}

DesignStructureManager::DesignStructureManager()
    : m_structures(new CoreGui::TreeNode(QStringLiteral("Design Structures")))
    , m_customMimeTypes(std::make_unique<CustomMimeTypes>())
{
    setObjectName(tr("Design Structure Editor"));
    m_designTypeLinks.insert(QStringLiteral("Custom Design"), {QStringLiteral("Default")});
    readDefaultStructures();
}

DesignStructureManager::~DesignStructureManager()
{
    delete m_structures;
}

QString DesignStructureManager::designStructuresPath()
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/design_structures");
}

void DesignStructureManager::initialize()
{
    readDefaultStructures();
    // From now on a second structure of a registered name is refused. The
    // tree's own naming filter would look at object names, which loaded
    // structures set to their identifiers: the registry checks names itself.
    m_namingControl = true;
    loadDesignStructures();
    markDesignStructureWithNameAsCore(QStringLiteral("Default"));
    for (DesignStructure* structure : designStructures())
        structure->initializeDependencies();
}

void DesignStructureManager::loadDesignStructures()
{
    if (m_initialized)
        return;
    const QString folder = designStructuresPath();
    StructureLog::info(QStringLiteral("Registering design structures from all folders underneath the following directory: ")
                       + folder);
    QDirIterator files(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file_path = files.next();
        // Only structure files count: the backups that converting an old
        // structure file leaves beside it ("....tds.xml.backup") and any
        // other file in the folder are never structures of their own.
        if (!file_path.endsWith(QStringLiteral(".tds.xml"), Qt::CaseInsensitive))
            continue;
        if (!registerDesignStructureFromFile(file_path))
            StructureLog::error(QStringLiteral("Failed to register design structure from file: ") + file_path);
    }
    m_initialized = true;
    emit initializationCompleted();
}

bool DesignStructureManager::isNameTaken(const QString& name, const DesignStructure* structure) const
{
    if (!m_namingControl)
        return false;
    const DesignStructure* registered = designStructureWithName(name);
    return registered && registered != structure;
}

bool DesignStructureManager::attachStructure(DesignStructure* structure, int ownership, QString* error)
{
    if (isNameTaken(structure->structureName(), structure)) {
        if (error)
            *error = tr("A design structure named \"%1\" is already registered.").arg(structure->structureName());
        return false;
    }
    return m_structures->attachSubject(structure, Core::Observer::ObjectOwnership(ownership), error, false);
}

void DesignStructureManager::registerLinkedDesignTypes(DesignStructure* structure)
{
    // Extensions take the design types of the structure they extend.
    if (structure->extensibility() != DesignStructure::Extendible)
        return;
    for (const QString& design_type : structure->linkedDesignTypes())
        registerDesignStructureDesignTypeLink(design_type, structure->structureIdentifier());
}

void DesignStructureManager::markDesignStructureWithNameAsCore(const QString& name)
{
    markDesignStructuresWithNamesAsCore({name});
}

void DesignStructureManager::markDesignStructuresWithNamesAsCore(const QStringList& names)
{
    m_coreStructureNames += names;
    m_coreStructureNames.removeDuplicates();
}

QStringList DesignStructureManager::designStructureNames() const
{
    QStringList names;
    for (const DesignStructure* structure : designStructures())
        names.append(structure->structureName());
    return names;
}

QStringList DesignStructureManager::designStructureIDs() const
{
    QStringList identifiers;
    for (const DesignStructure* structure : designStructures())
        identifiers.append(structure->structureIdentifier());
    return identifiers;
}

bool DesignStructureManager::hasDesignStructureWithName(const QString& name) const
{
    return designStructureWithName(name) != nullptr;
}

bool DesignStructureManager::hasDesignStructureWithID(const QString& identifier) const
{
    return designStructureWithID(identifier) != nullptr;
}

CoreGui::TreeNode* DesignStructureManager::designStructureObserver() const
{
    return m_structures;
}

QList<DesignStructure*> DesignStructureManager::designStructures() const
{
    QList<DesignStructure*> result;
    for (int i = 0; i < m_structures->subjectCount(); ++i) {
        if (auto* structure = qobject_cast<DesignStructure*>(m_structures->subjectAt(i)))
            result.append(structure);
    }
    return result;
}

DesignStructure* DesignStructureManager::designStructureWithID(QString identifier) const
{
    for (DesignStructure* structure : designStructures()) {
        if (structure->structureIdentifier() == identifier)
            return structure;
    }
    return nullptr;
}

DesignStructure* DesignStructureManager::designStructureWithName(QString name) const
{
    for (DesignStructure* structure : designStructures()) {
        if (structure->structureName() == name)
            return structure;
    }
    return nullptr;
}

bool DesignStructureManager::registerDesignStructureFromFile(const QString& file_path,
                                                             DesignStructure** structure_out)
{
    auto* structure = new DesignStructure;
    if (!structure->loadFromFile(file_path)) {
        StructureLog::error(QStringLiteral("Failed to load design structure from file: ") + file_path);
        delete structure;
        return false;
    }
    StructureLog::info(QStringLiteral("Successfully loaded design structure from file: ") + file_path);
    QString error;
    if (!attachStructure(structure, Core::Observer::SpecificObserverOwnership, &error)) {
        StructureLog::error(QStringLiteral("Failed to attach design structure (") + file_path
                            + QStringLiteral("). This design structure will be ignored. Error: ") + error);
        delete structure;
        return false;
    }
    if (structure_out)
        *structure_out = structure;
    structure->initializeDependencies();
    registerLinkedDesignTypes(structure);
    emit designStructuresChanged();
    return true;
}

bool DesignStructureManager::registerDesignStructure(DesignStructure* structure, const QString& name)
{
    if (!structure)
        return false;
    // Renaming first would rename the caller's file to a name the registry
    // then refuses.
    if (isNameTaken(name, structure))
        return false;
    structure->setObjectName(name);
    structure->setStructureName(name, true);
    if (!attachStructure(structure, Core::Observer::ManualOwnership, nullptr))
        return false;
    registerLinkedDesignTypes(structure);
    emit designStructuresChanged();
    return true;
}

bool DesignStructureManager::removeDesignStructureWithID(const QString& identifier, bool delete_file)
{
    return removeStructure(designStructureWithID(identifier), delete_file);
}

bool DesignStructureManager::removeDesignStructureWithName(const QString& name, bool delete_file)
{
    // The named structure itself: another one may share its identifier.
    return removeStructure(designStructureWithName(name), delete_file);
}

bool DesignStructureManager::renameDesignStructureWithID(const QString& identifier, const QString& new_name,
                                                         bool rename_file)
{
    return renameStructure(designStructureWithID(identifier), new_name, rename_file);
}

bool DesignStructureManager::renameDesignStructureWithName(const QString& name, const QString& new_name,
                                                           bool rename_file)
{
    return renameStructure(designStructureWithName(name), new_name, rename_file);
}

bool DesignStructureManager::renameStructure(DesignStructure* structure, const QString& new_name, bool rename_file)
{
    if (!structure)
        return false;
    if (new_name == structure->structureName())
        return true;
    for (DesignStructure* other : designStructures()) {
        if (other != structure && (other->structureName() == new_name || other->structureIdentifier() == new_name)) {
            StructureLog::error(tr("Cannot rename design structure \"%1\" to \"%2\": another design structure "
                                   "already uses that name.")
                                    .arg(structure->structureName(), new_name));
            return false;
        }
    }
    return structure->setStructureName(new_name, rename_file);
}

bool DesignStructureManager::removeStructure(DesignStructure* structure, bool delete_file)
{
    if (!structure)
        return false;
    const QString identifier = structure->structureIdentifier();
    // A file that is already gone cannot be deleted either: that is reported too.
    if (delete_file && structure->hasAbsolutePath()
        && (!QFileInfo::exists(structure->absoluteFilePath())
            || !Core::GuardedRemoval::removeFile(structure->absoluteFilePath(),
                                         QFileInfo(structure->absoluteFilePath()).absolutePath(), nullptr)))
        StructureLog::error(tr("Failed to remove design structure file at: ") + structure->absoluteFilePath());
    m_structures->detachSubject(structure);
    delete structure;
    // Links and paths belong to the identifier: they stay while another
    // registered structure carries it.
    if (!hasDesignStructureWithID(identifier)) {
        removeActiveDesignRepositoryPathForStructure(identifier);
        forgetDesignTypeLinks(identifier);
    }
    emit designStructuresChanged();
    return true;
}

DesignStructure* DesignStructureManager::registerDesignStructureByName(const QString& name)
{
    QString error;
    if (!Core::PathSafety::isSafeFileName(name, &error)) {
        StructureLog::error(QStringLiteral("Failed to load design structure \"") + name + QStringLiteral("\": ") + error);
        return nullptr;
    }
    auto* structure = new DesignStructure(name);
    if (!structure->loadFromFile(designStructuresPath() + QLatin1Char('/') + name + QStringLiteral(".tds.xml"))) {
        StructureLog::error(QStringLiteral("Failed to load design structure from file: ") + structure->absoluteFilePath());
        delete structure;
        return nullptr;
    }
    StructureLog::info(QStringLiteral("Successfully loaded design structure from file: ") + structure->absoluteFilePath());
    if (!attachStructure(structure, Core::Observer::SpecificObserverOwnership, &error)) {
        StructureLog::error(QStringLiteral("Failed to attach design structure (") + structure->absoluteFilePath()
                            + QStringLiteral("). This design structure will be ignored. Error: ") + error);
        delete structure;
        return nullptr;
    }
    registerLinkedDesignTypes(structure);
    emit designStructuresChanged();
    return structure;
}

bool DesignStructureManager::importDesignStructureFromReference(DesignStructure* structure, bool versioned,
                                                                QString* new_identifier)
{
    if (!structure)
        return false;
    QString name = structure->structureName();
    QString identifier = structure->structureIdentifier();
    if (versioned) {
        const QString version = QStringLiteral("_v") + QString::number(structure->versionNumber());
        for (QString* text : {&name, &identifier}) {
            const int at = text->indexOf(QStringLiteral("_v"));
            if (at >= 0)
                text->truncate(at);
            text->append(version);
        }
    }
    if (new_identifier)
        *new_identifier = identifier;
    QString error;
    if (!Core::PathSafety::isSafeFileName(name, &error)) {
        StructureLog::error(QStringLiteral("Failed to import design structure \"") + name + QStringLiteral("\": ") + error);
        return false;
    }
    // Saving first would overwrite the registered structure's file and the
    // registration would then fail on the name.
    if (hasDesignStructureWithName(name)) {
        StructureLog::error(QStringLiteral("Failed to import design structure \"") + name
                            + QStringLiteral("\": a design structure of that name is already registered."));
        return false;
    }
    const QString file_path = designStructuresPath() + QLatin1Char('/') + name + QStringLiteral(".tds.xml");
    if (versioned) {
        // The file carries the versioned name and identifier, so that loading
        // it never yields a second structure of the original name.
        DesignStructure copy(*structure);
        copy.setStructureName(name, false);
        copy.setIdentifier(identifier);
        if (!copy.saveToFile(file_path, nullptr, false))
            return false;
    } else if (!structure->saveToFile(file_path, nullptr, false)) {
        return false;
    }
    DesignStructure* registered = registerDesignStructureByName(name);
    if (!registered)
        return false;
    if (versioned) {
        registered->setStructureName(name, true);
        registered->setIdentifier(identifier);
        registerLinkedDesignTypes(registered);
    }
    return true;
}

bool DesignStructureManager::updateDesignStructureFromReference(DesignStructure* structure)
{
    if (!structure || !hasDesignStructureWithName(structure->structureName()))
        return false;
    if (!removeDesignStructureWithName(structure->structureName(), true))
        return false;
    return importDesignStructureFromReference(structure, false);
}

void DesignStructureManager::notifyDesignRepositoryPathsChanged()
{
    emit designRepositoryPathsChanged();
}

MimeTypes::MimeDatabase* DesignStructureManager::mimeDatabase() const
{
    return m_customMimeTypes->mimeDatabase();
}

QDomElement DesignStructureManager::findCustomMimeTypeElement(const QString& mime_type_name) const
{
    return m_customMimeTypes->findCustomMimeTypeElement(mime_type_name);
}

QString DesignStructureManager::pixmapToString(const QPixmap& pixmap)
{
    return CustomMimeTypes::pixmapToString(pixmap);
}

QPixmap DesignStructureManager::stringToPixmap(const QString& text)
{
    return CustomMimeTypes::stringToPixmap(text);
}

} // namespace TervalonCore
