#include <corvexagui/sideviewerwidgetfactory.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <testsupport/testsupport.h>

#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

class tst_SideWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factoryProducesFileSystemWidgets();
    void fileSystemWidgetFollowsPath();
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

QTEST_MAIN(tst_SideWidgets)
#include "tst_sidewidgets.moc"
