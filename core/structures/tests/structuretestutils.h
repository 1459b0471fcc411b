#pragma once

#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexacore/objectmanager.h>

#include <QDomDocument>
#include <QFile>

namespace StructureTests {

using namespace TervalonCore;

// A base structure with every kind of content: nested nodes, associations,
// targets, a grouping, publisher texts and shared properties.
inline DesignStructure* makeBaseStructure(const QString& name = QStringLiteral("Base"),
                                          const QString& id = QStringLiteral("base.id"))
{
    auto* s = new DesignStructure(name);
    s->setIdentifier(id);
    s->setDescription(QStringLiteral("Structure für Firmware ✓"));
    s->setPublisherName(QStringLiteral("Ana"));
    s->setPublisherCompany(QStringLiteral("Ostrel"));
    s->setPublisherCopyright(QStringLiteral("(c) 2026"));
    s->setPublisherLicense(QStringLiteral("MIT"));
    s->setPublisherWebsite(QStringLiteral("http://localhost/"));
    s->setPublisherContact(QStringLiteral("ana@localhost"));
    s->setPublisherMoreInfo(QStringLiteral("More"));
    s->setIgnoreList(QStringLiteral("*.bak *.tmp"));
    s->setDesignFolderWorkingFolderPath(QStringLiteral("folders"));
    s->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    s->setLinkedDesignTypes({QStringLiteral("Firmware Design"), QStringLiteral("Custom Design")});
    s->setAllowDuplicatedFiles(true);
    s->setSupportsTopLevelSourceFile(true);
    Core::ObjectManager::setSharedProperty(s, Core::SharedProperty(QStringLiteral("Owner"), QStringLiteral("team")));

    DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    hdl->setWorkingFolderSpecification(QStringLiteral("%{NODE_NAME}/%{FILE_CATEGORY}"));
    hdl->setCustomDisplayName(QStringLiteral("Sources"));
    hdl->setEnforceNamingPolicies(true);
    Core::ObjectManager::setSharedProperty(hdl, Core::SharedProperty(QStringLiteral("Language"), QStringLiteral("VHDL")));
    DesignNode* tb = s->addDesignNode(QStringLiteral("Testbench"), hdl);
    tb->setReadmeDescription(QStringLiteral("Test benches"));
    s->addDesignNode(QStringLiteral("Deep"), tb);
    s->addDesignNode(QStringLiteral("Other"));

    FileAssociation* vhdl = s->addFileAssociation(QStringLiteral("text/x-vhdl"), QStringLiteral("Sources::HDL"),
                                                  QStringLiteral("HDL"));
    vhdl->setSupportedTopLevelFile(true);
    vhdl->setVersionSpecific(true);
    s->addFileAssociation(QStringLiteral("text/plain"), QStringLiteral("Docs"), QStringLiteral("Other"))
        ->setPartOfDocs(true);

    DesignTarget* build = s->addDesignTarget(QStringLiteral("Build"));
    build->setTargetType(DesignTarget::TargetBuild);
    build->setTargetPathSpecification(QStringLiteral("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}"));
    build->setPriority(2);
    build->setDesignNode(QStringLiteral("HDL"));
    build->setIsGenerated(true);
    DesignTarget* exported = s->addDesignTarget(QStringLiteral("Export"));
    exported->setTargetType(DesignTarget::TargetExport);
    exported->setReadmeDescription(QStringLiteral("Exports"));

    auto* grouping = new ItemGrouping;
    grouping->setObjectName(QStringLiteral("Generated"));
    grouping->setGeneratedItemsOnly(true);
    grouping->setIncludeList(QStringLiteral("*.bit *.ncd"));
    grouping->setIncludeListEnabled(true);
    s->addItemGrouping(grouping);
    return s;
}

// An extension of base.id with a node hung under the base's HDL node.
inline DesignStructure* makeExtension(const QString& name, const QString& id, const QString& node_name,
                                      DesignStructure* base)
{
    auto* s = new DesignStructure(name, QStringLiteral("base.id"));
    s->setIdentifier(id);
    s->setIgnoreList(QStringLiteral("*.") + name.toLower());
    DesignNode* parent_node = base ? base->designNodeWithName(QStringLiteral("HDL"), false) : nullptr;
    s->addDesignNode(node_name, parent_node);
    s->addFileAssociation(QStringLiteral("text/x-c") + name.toLower(), QStringLiteral("C"), node_name);
    s->addDesignTarget(name + QStringLiteral("Target"))->setTargetType(DesignTarget::TargetBuild);
    return s;
}

// The XML a structure exports, as parsed text: equal texts mean equal content.
inline QString exportedXml(const DesignStructure& s)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("root"));
    doc.appendChild(root);
    s.exportXml(&doc, &root);
    return doc.toString(1);
}

// A file's XML without its leading comment (which holds the time of writing).
inline QString fileXml(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDomDocument doc;
    doc.setContent(file.readAll());
    for (QDomNode n = doc.firstChild(); !n.isNull();) {
        QDomNode next = n.nextSibling();
        if (n.isComment())
            doc.removeChild(n);
        n = next;
    }
    return doc.toString(1);
}

} // namespace StructureTests
