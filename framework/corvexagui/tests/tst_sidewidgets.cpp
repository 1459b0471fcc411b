#include <corvexagui/dynamicsidewidgetviewer.h>
#include <corvexagui/dynamicsidewidgetwrapper.h>
#include <corvexagui/sideviewerwidgetfactory.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <testsupport/testsupport.h>

#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>
#include <testsupport/testmain.h>

class tst_SideWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factoryProducesFileSystemWidgets();
    void fileSystemWidgetFollowsPath();
    void viewerShowsStartupAndExclusiveWidgets();
};

void tst_SideWidgets::factoryProducesFileSystemWidgets()
{
    QScopedPointer<CoreGui::SideViewerWidgetFactory> factory(
        CoreGui::SideViewerWidgetFactory::fileSystemFactory(QStringLiteral("Current Working Folder"),
                                                            {101}, {}));
    auto side = qobject_cast<CoreGui::Interfaces::ISideViewerWidget*>(factory.data());
    QVERIFY(side);
    QCOMPARE(side->widgetLabel(), QStringLiteral("Current Working Folder"));
    QCOMPARE(side->destinationModes(), QList<int>({101}));
    QVERIFY(side->startupModes().isEmpty());
    QVERIFY(!side->isExclusive());

    QSignalSpy created(factory.data(), &CoreGui::SideViewerWidgetFactory::newWidgetCreated);
    QScopedPointer<QWidget> widget(side->produceWidget());
    QVERIFY(qobject_cast<CoreGui::SideWidgetFileSystem*>(widget.data()));
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().at(0).value<QWidget*>(), widget.data());
    QCOMPARE(created.first().at(1).toString(), QStringLiteral("Current Working Folder"));
}

void tst_SideWidgets::fileSystemWidgetFollowsPath()
{
    TestSupport::TemporaryFolder folder;
    const QString file = folder.writeFile(QStringLiteral("top.vhd"), "entity top is end;");
    CoreGui::SideWidgetFileSystem widget;
    widget.show();

    QVERIFY(!widget.setPath(folder.filePath(QStringLiteral("missing"))));
    QVERIFY(!widget.setPath(file));
    QVERIFY(widget.path().isEmpty());

    QVERIFY(widget.setPath(folder.path()));
    QCOMPARE(widget.path(), QDir(folder.path()).absolutePath());
    auto tree = widget.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    QTRY_COMPARE(model->rowCount(tree->rootIndex()), 1);

    QSignalSpy requested(&widget, &CoreGui::SideWidgetFileSystem::requestEditor);
    const QModelIndex index = model->index(file);
    tree->doubleClicked(index);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.first().first().toString(), file);

    widget.releasePath();
    QVERIFY(widget.path().isEmpty());
    QVERIFY(!tree->model());
    QVERIFY(widget.findChild<QLineEdit*>(QStringLiteral("txtPath"))->text().isEmpty());
}

void tst_SideWidgets::viewerShowsStartupAndExclusiveWidgets()
{
    auto label = []() -> QWidget* { return new QLabel; };
    CoreGui::SideViewerWidgetFactory list(label, QStringLiteral("List"), {101}, {101}, true);
    CoreGui::SideViewerWidgetFactory folder(label, QStringLiteral("Folder"), {101}, {});
    CoreGui::SideViewerWidgetFactory elsewhere(label, QStringLiteral("Elsewhere"), {102}, {102});
    QMap<QString, CoreGui::Interfaces::ISideViewerWidget*> map;
    for (CoreGui::SideViewerWidgetFactory* factory : {&list, &folder, &elsewhere})
        map.insert(factory->widgetLabel(), factory);

    CoreGui::DynamicSideWidgetViewer viewer(101);
    viewer.setIFaceMap(map, true, {QStringLiteral("List")});
    QCOMPARE(viewer.shownLabels(), QStringList({"List"}));
    // An exclusive widget is shown once; producers of other modes not at all.
    QCOMPARE(viewer.availableLabels(), QStringList({"Folder"}));
    QVERIFY(!viewer.showWidget(QStringLiteral("List")));
    QVERIFY(!viewer.showWidget(QStringLiteral("Elsewhere")));
    QVERIFY(viewer.showWidget(QStringLiteral("Folder")));
    QVERIFY(viewer.showWidget(QStringLiteral("Folder"), 0));
    QCOMPARE(viewer.shownLabels(), QStringList({"Folder", "List", "Folder"}));
    QVERIFY(viewer.closeWidget(QStringLiteral("List")));
    QCOMPARE(viewer.shownLabels(), QStringList({"Folder", "Folder"}));
    QCOMPARE(viewer.availableLabels(), QStringList({"List", "Folder"}));
    QVERIFY(!CoreGui::DynamicSideWidgetWrapper::comboBoxStyle().isEmpty());
    // A closed widget's wrapper goes later; it must go while its producer lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TRV_TEST_MAIN(tst_SideWidgets)
#include "tst_sidewidgets.moc"
