#include "designstructuremanager.h"

#include "custommimetypes.h"
#include "designstructure.h"
#include "structurelog.h"

#include <corvexagui/treenode.h>

#include <QFile>
#include <QMutex>

namespace TervalonCore {

namespace {
DesignStructureManager* s_instance = nullptr;
}

DesignStructureManager* DesignStructureManager::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_instance)
        s_instance = new DesignStructureManager;
    return s_instance;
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
    if (!m_structures->attachSubject(structure, static_cast<Core::Observer::ObjectOwnership>(2), &error, false)) {
        StructureLog::error(QStringLiteral("Failed to attach design structure (") + file_path
                            + QStringLiteral("). This design structure will be ignored. Error: ") + error);
        delete structure;
        return false;
    }
    if (structure_out)
        *structure_out = structure;
    structure->initializeDependencies();
    for (const QString& design_type : structure->linkedDesignTypes())
        registerDesignStructureDesignTypeLink(design_type, structure->structureIdentifier());
    emit designStructuresChanged();
    return true;
}

bool DesignStructureManager::registerDesignStructure(DesignStructure* structure, const QString& name)
{
    if (!structure)
        return false;
    structure->setObjectName(name);
    structure->setStructureName(name, true);
    if (!m_structures->attachSubject(structure, static_cast<Core::Observer::ObjectOwnership>(0), nullptr, false))
        return false;
    emit designStructuresChanged();
    return true;
}

bool DesignStructureManager::removeDesignStructureWithID(const QString& identifier, bool delete_file)
{
    DesignStructure* structure = designStructureWithID(identifier);
    if (!structure)
        return false;
    const QString path = structure->absoluteFilePath();
    m_structures->detachSubject(structure);
    delete structure;
    if (delete_file && !path.isEmpty())
        QFile::remove(path);
    forgetDesignTypeLinks(identifier);
    removeActiveDesignRepositoryPathForStructure(identifier);
    emit designStructuresChanged();
    return true;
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
