#pragma once

#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/treenode.h>
#include <mimetypes/mimedatabase.h>

#include <QMap>

namespace ItemTests {

// Pins the mime types the tests classify by, whatever the machine has.
inline bool loadItemMimeTypes()
{
    static const bool loaded = TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
        TestSupport::fixturesPath("itemtypes.xml"));
    return loaded;
}

// A structure with VHDL files under "HDL", text files under "Docs" and the
// rest under "Other".
inline TervalonCore::DesignStructure* makeItemStructure()
{
    using namespace TervalonCore;
    auto* structure = new DesignStructure(QStringLiteral("Items"));
    structure->setIdentifier(QStringLiteral("items.test"));
    structure->addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl"));
    structure->addDesignNode(QStringLiteral("Docs"));
    structure->addDesignNode(QStringLiteral("Other"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("Sources::HDL"), QStringLiteral("HDL"))
        ->setDiffFileContents(true);
    FileAssociation* text = structure->addFileAssociation(QStringLiteral("text/plain"), QStringLiteral("Docs"),
                                                          QStringLiteral("Docs"));
    text->setDiffFileContents(false);
    return structure;
}

// A design with a working folder, a structure and a file tree of one node per
// structure node below "Files"; copies of files are attached where their
// custom node or association puts them.
class ItemTestDesign : public TestSupport::FakeDesign
{
public:
    explicit ItemTestDesign(const QString& working_folder, TervalonCore::DesignStructure* design_structure = nullptr)
        : filesNode(new CoreGui::TreeNode(QStringLiteral("Files"), this))
    {
        workingFolder_ = working_folder;
        structure = design_structure;
        for (const QString& name : { QStringLiteral("HDL"), QStringLiteral("Docs"), QStringLiteral("Other") })
            nodes.insert(name, new CoreGui::TreeNode(name, this));
    }

    QString identifyRelativeToPath(QString* path) const override
    {
        if (workingFolder_.isEmpty())
            return QString();
        const QString folder = QDir::cleanPath(workingFolder_);
        const QString cleaned = QDir::cleanPath(*path);
        if (!cleaned.startsWith(folder + QLatin1Char('/')))
            return QString();
        *path = cleaned.mid(folder.size() + 1);
        return folder;
    }

    CoreGui::TreeNode* designFilesNode(const QString& name) const override
    {
        return name.isEmpty() || name == QLatin1String("Files") ? filesNode : nodes.value(name);
    }

    TervalonCore::DesignFile* addCopyOfDesignFile(TervalonCore::DesignFile* source, QString* error, bool,
                                                  const QString&, bool) override
    {
        ++copiesAsked;
        if (refuseCopies) {
            if (error)
                *error = QStringLiteral("The design refused the copy.");
            return nullptr;
        }
        auto* copy = new TervalonCore::DesignFile(*source);
        copy->setDesign(this);
        const TervalonCore::FileAssociation* association = copy->fileAssociation();
        const QString node = copy->hasCustomNode() ? copy->customNode()
                                                   : (association ? association->designNode() : QString());
        CoreGui::TreeNode* target = designFilesNode(node);
        (target ? target : filesNode)->attachSubject(copy, Core::Observer::SpecificObserverOwnership);
        return copy;
    }

    // Puts a file into the tree as the design would when it adds it.
    TervalonCore::DesignFile* place(TervalonCore::DesignFile* file, const QString& node_name)
    {
        file->setDesign(this);
        designFilesNode(node_name)->attachSubject(file, Core::Observer::SpecificObserverOwnership);
        return file;
    }

    CoreGui::TreeNode* filesNode;
    QMap<QString, CoreGui::TreeNode*> nodes;
    bool refuseCopies = false;
    int copiesAsked = 0;
};

} // namespace ItemTests
