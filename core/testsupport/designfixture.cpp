#include "designfixture.h"

#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QtDebug>

using TervalonCore::Design;
using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureManager;

namespace TestSupport {

DesignStructure* newStructure(const QString& id, const QList<StructureNode>& nodes,
                              const QList<StructureAssociation>& associations)
{
    auto* structure = new DesignStructure(id);
    structure->setIdentifier(id);
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    for (const StructureNode& node : nodes) {
        TervalonCore::DesignNode* parent =
            node.parent.isEmpty() ? nullptr : structure->designNodeWithName(node.parent);
        TervalonCore::DesignNode* added = structure->addDesignNode(node.name, parent);
        if (!node.workingFolder.isEmpty())
            added->setWorkingFolderSpecification(node.workingFolder);
    }
    for (const StructureAssociation& association : associations)
        structure->addFileAssociation(association.mimeType, association.category, association.node);
    return structure;
}

DesignStructure* registerStructure(DesignStructure* structure)
{
    const QString id = structure->structureIdentifier();
    if (DesignStructureManager::instance()->registerDesignStructure(structure, id))
        return structure;
    qWarning() << "the structure manager refused the structure" << id;
    delete structure;
    return nullptr;
}

DesignStructure* registerStructure(const QString& id, const QList<StructureNode>& nodes,
                                   const QList<StructureAssociation>& associations)
{
    return registerStructure(newStructure(id, nodes, associations));
}

bool setUpDesign(Design* design, const QString& structure_id, const QString& folder,
                 const QList<DesignFileContent>& files)
{
    if (design->designStructureID() != structure_id) {
        qWarning() << "the design is not bound to the structure" << structure_id;
        return false;
    }
    if (!design->setWorkingFolderPath(folder, true, Design::UseFolderAsIs, false)) {
        qWarning() << "the design refused the working folder" << folder;
        return false;
    }
    for (const DesignFileContent& file : files) {
        const QString path = QDir(folder).filePath(file.path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file.content) != file.content.size()) {
            qWarning() << "could not write" << path;
            return false;
        }
        out.close();
        if (!design->addDesignFile(path)) {
            qWarning() << "the design refused the file" << path;
            return false;
        }
    }
    return true;
}

std::unique_ptr<TervalonCore::Design> designFromFactory()
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    return std::unique_ptr<TervalonCore::Design>(qobject_cast<TervalonCore::Design*>(made));
}

QObject* loadDesignParsers()
{
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* parsers = loader.instance();
    if (!parsers) {
        qWarning() << "cannot load the design parsers:" << loader.errorString();
        return nullptr;
    }
    if (!Core::CorvexaCoreApplication::objectManager()->registerObject(parsers)) {
        qWarning() << "the object pool refused the design parsers";
        return nullptr;
    }
    return parsers;
}

} // namespace TestSupport
