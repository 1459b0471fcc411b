#pragma once

#include <designs/design.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace TervalonCore {
class DesignStructure;
}

namespace TestSupport {

// A node of a scratch structure, when set the working folder pattern its
// files are placed by, and the node it hangs under (one listed before it; at the
// top level when empty).
struct StructureNode
{
    QString name;
    QString workingFolder = QString();
    QString parent = QString();
};

// A file association of a scratch structure: files of the type go to the node
// under the category.
struct StructureAssociation
{
    QString mimeType;
    QString category;
    QString node;
};

// A file written below a design's working folder and added to the design.
struct DesignFileContent
{
    QString path;
    QByteArray content;
};

// A structure named and identified by id whose files without an association
// go to the node "Other"; by default that is its only node. Not registered:
// the caller finishes it and registers it, or owns it.
TervalonCore::DesignStructure* newStructure(const QString& id,
                                            const QList<StructureNode>& nodes = {{QStringLiteral("Other")}},
                                            const QList<StructureAssociation>& associations = {});

// Registers a structure with the structure manager under its identifier (the
// manager does not take it over: it lives on until the caller deletes it). A
// refused structure is deleted and null answered, with a warning.
TervalonCore::DesignStructure* registerStructure(TervalonCore::DesignStructure* structure);

// newStructure() registered under id.
TervalonCore::DesignStructure* registerStructure(const QString& id,
                                                 const QList<StructureNode>& nodes = {{QStringLiteral("Other")}},
                                                 const QList<StructureAssociation>& associations = {});

// Binds a new design to the registered structure it was made with, works it in
// folder as the folder is, then writes and adds the files in their order.
// False, with a warning that says which step failed, when any step fails.
bool setUpDesign(TervalonCore::Design* design, const QString& structure_id, const QString& folder,
                 const QList<DesignFileContent>& files = {});

// A design named name (of class D, made from name and structure id) on the
// registered structure structure_id, working in folder with the files; null
// when setUpDesign() fails.
template <typename D = TervalonCore::Design>
std::unique_ptr<D> openDesign(const QString& name, const QString& structure_id, const QString& folder,
                              const QList<DesignFileContent>& files = {})
{
    auto design = std::make_unique<D>(name, structure_id);
    if (!setUpDesign(design.get(), structure_id, folder, files))
        return nullptr;
    return design;
}

// A plain design ("Custom Design") made by the object pool from its factory
// info, as a design is made again when it is read back; null when the pool
// cannot make one.
std::unique_ptr<TervalonCore::Design> designFromFactory();

// Loads the standard design parsers plug-in (built beside the tests) and puts
// it into the object pool, where designs find their parsers; null, with a
// warning that says why, when it cannot be loaded or pooled.
QObject* loadDesignParsers();

} // namespace TestSupport
