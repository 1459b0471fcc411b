#include "itemtestdesign.h"
#include "itemtestutils.h"

#include <propertyxml/sharedpropertyxml.h>
#include <items/designfolder.h>

#include <corvexacore/objectmanager.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ItemTests;

class tst_DesignFolder : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesActivityCategoryAndMarker();
    void importLeavesActivityAndCategoryToTheDesign();
    void importOfAnEmptyFragment();
    void equalityCopyAndAssignment();
    void activityWithAndWithoutDesign();
    void categoryFallsBackToTheFoldersOwn();
    void pathsInsideTheWorkingFolderBecomeRelative();
};

void tst_DesignFolder::exportWritesActivityCategoryAndMarker()
{
    DesignFolder folder("/work/shared");
    folder.setActive(true);
    folder.setCategoryString("Sources::Shared");
    folder.setVersionAssociation("2.0");
    Core::ObjectManager::setSharedProperty(&folder, Core::SharedProperty("Cache File Reference", QStringLiteral("x")));

    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    e.setAttribute("stale", "1");
    QCOMPARE(folder.exportXml(&doc, &e), 0);
    const QDomDocument read = reparsed(doc);
    const QDomElement back = read.documentElement().firstChildElement().firstChildElement();
    QVERIFY(!back.hasAttributes());
    const QStringList names = parameterNames(back);
    QVERIFY(!names.contains("Cache File Reference"));
    QVERIFY(names.contains("Version Association"));
    QCOMPARE(names.mid(names.size() - 3), QStringList({ "Active", "Category", "ExportOs" }));
    QCOMPARE(parameter(back, "Active"), (Parameter { "Active", "true", "bool", "true", "false" }));
    QCOMPARE(parameter(back, "Category").value, QString("Sources::Shared"));
    QCOMPARE(parameter(back, "ExportOs").value, QString("Unix"));
    QCOMPARE(parameter(back, "Version Association").value, QString("2.0"));
}

void tst_DesignFolder::importLeavesActivityAndCategoryToTheDesign()
{
    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(
        { Core::SharedProperty("Active", false), Core::SharedProperty("Category", QStringLiteral("Top::Sub")),
          Core::SharedProperty("ExportOs", QStringLiteral("Windows")),
          Core::SharedProperty("Version Association", QStringLiteral("3")),
          Core::SharedProperty("cvx.core.CategoryMap", QStringLiteral("clash")) },
        &doc, &e);
    QDomDocument read = reparsed(doc);
    QDomElement back = read.documentElement().firstChildElement().firstChildElement();

    DesignFolder folder("/work/in");
    folder.setCategoryString("Held"); // the framework's category map now exists
    QList<QPointer<QObject>> list;
    QCOMPARE(folder.importXml(&read, &back, list), 1);
    QVERIFY(folder.hasTempActivity());
    QVERIFY(!folder.tempActivity());
    QVERIFY(folder.hasTempCategory());
    QCOMPARE(folder.tempCategory(), QString("Top::Sub"));
    QCOMPARE(folder.getCategoryString(), QString("Held"));
    QCOMPARE(folder.versionAssociation(), QString("3"));
    QCOMPARE(folder.actualFilePath(), QString("/work/in"));
    QVERIFY(folder.isModified());
    folder.clearTempCategory();
    QVERIFY(!folder.hasTempCategory());
}

void tst_DesignFolder::importOfAnEmptyFragment()
{
    QDomDocument doc;
    QDomElement e = extensionsElement(&doc);
    DesignFolder folder("/work/in");
    QList<QPointer<QObject>> list;
    QCOMPARE(folder.importXml(&doc, &e, list), 0);
    QVERIFY(!folder.hasTempActivity());
    QVERIFY(!folder.hasTempCategory());
    QVERIFY(folder.isModified());
}

void tst_DesignFolder::equalityCopyAndAssignment()
{
    DesignFolder a("/work/Shared");
    DesignFolder b("/work/shared");
    // Letter case counts where the file system counts it.
    QCOMPARE(a == b, Core::FileUtils::platformCaseSensitivity() == Qt::CaseInsensitive);
    DesignFolder same("/work/Shared/");
    QVERIFY(a == same);
    same.setActive(true);
    QVERIFY(a != same);

    ItemTestDesign design("/work");
    DesignFolder source("/work/Shared");
    source.setDesign(&design);
    source.setActive(true);
    source.setVersionAssociation("4");
    const DesignFolder copy(source);
    QVERIFY(!copy.design());
    QVERIFY(!copy.parent());
    QVERIFY(!copy.isModified());
    QVERIFY(copy.hasTempActivity());
    QVERIFY(copy.isActive());
    QCOMPARE(copy.versionAssociation(), QString("4"));
    QCOMPARE(copy.actualFilePath(), QString("/work/Shared"));

    DesignFolder target("/elsewhere");
    target = copy;
    QCOMPARE(target.actualFilePath(), QString("/work/Shared"));
    QVERIFY(target.isModified());
    QCOMPARE(target.instanceFactoryInfo().instanceName(), QString("/work/Shared"));

    DesignFolder self("/self");
    self = self;
    QVERIFY(!self.isModified());
    QCOMPARE(self.actualFilePath(), QString("/self"));
}

void tst_DesignFolder::activityWithAndWithoutDesign()
{
    DesignFolder folder("/work/a");
    QVERIFY(!folder.isActive());
    folder.setActive(false);
    QVERIFY(!folder.hasTempActivity());
    folder.setActive(true);
    QVERIFY(folder.hasTempActivity());
    QVERIFY(folder.isActive());

    ItemTestDesign design("/work");
    DesignFolder held("/work/b");
    held.setDesign(&design);
    design.folderActivity.insert(&held, false);
    QVERIFY(!held.isActive());
    held.setActive(true);
    QVERIFY(design.folderActivity.value(&held));
    QVERIFY(!held.hasTempActivity());
}

void tst_DesignFolder::categoryFallsBackToTheFoldersOwn()
{
    DesignFolder folder("/work/a");
    QVERIFY(folder.setCategory(Core::CorvexaCategory(QStringLiteral("A::B")), -1));
    QCOMPARE(folder.getCategoryString(), QString("A::B"));
    QCOMPARE(folder.getCategory().levels(), QStringList({ "A", "B" }));
    QVERIFY(!folder.setCategory(Core::CorvexaCategory(QStringLiteral("C")), static_cast<CoreGui::TreeNode*>(nullptr)));
    CoreGui::TreeNode node("Folders");
    node.attachSubject(&folder);
    QVERIFY(folder.setCategory(Core::CorvexaCategory(QStringLiteral("In::Node")), &node));
    QCOMPARE(folder.getCategory(&node).toString(), QString("In::Node"));
    node.detachSubject(&folder);
}

void tst_DesignFolder::pathsInsideTheWorkingFolderBecomeRelative()
{
    ItemTestDesign design("/work/design");
    DesignFolder folder("/tmp/x");
    folder.setDesign(&design);
    folder.setFile("/work/design/cores/fifo", QString());
    QCOMPARE(folder.relativeToPath(), QString("/work/design"));
    QCOMPARE(folder.filePath(), QString("cores/fifo"));
    QCOMPARE(folder.actualFilePath(), QString("/work/design/cores/fifo"));
    QVERIFY(!folder.isLink());
    folder.setFile("/shared/cores/fifo", QString());
    QCOMPARE(folder.filePath(), QString("/shared/cores/fifo"));
    QVERIFY(folder.relativeToPath().isEmpty());
    QVERIFY(folder.isLink());
    // Without a design nothing is rewritten.
    DesignFolder loose("/work/design/x");
    loose.setFile("/work/design/y", QString());
    QCOMPARE(loose.filePath(), QString("/work/design/y"));
}

TRV_TEST_MAIN(tst_DesignFolder)
#include "tst_designfolder.moc"
