#include "additemsfixture.h"

#include <additems/additemsdestination.h>
#include <additems/designadditemsdelegate.h>
#include <additems/designadditemstablemodel.h>

#include <corvexagui/treenode.h>

#include <QBrush>
#include <QComboBox>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyleOptionViewItem>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace AddItemsTests;
using Interfaces::IDesign;

class tst_DesignAddItemsTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void enumTexts_data();
    void enumTexts();
    void defaultsOnFirstShow();
    void destinations_data();
    void destinations();
    void takenDestination();
    void actionColumnAndWorkingFolder();
    void withoutStructure();
    void delegateEditors();

private:
    QModelIndex cell(int row, int column) const { return m_model->index(row, column); }
    QObject* candidate(const QString& relative, bool folder = false);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<CoreGui::TreeNode> m_node;
    std::unique_ptr<DesignAddItemsTableModel> m_model;
};

void tst_DesignAddItemsTableModel::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignAddItemsTableModel::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_node = std::make_unique<CoreGui::TreeNode>(QStringLiteral("Files To Process"));
    m_model = std::make_unique<DesignAddItemsTableModel>();
    m_model->setObserverContext(m_node.get());
    m_model->setDesign(m_design->design.get());
    m_model->setDesignWorkingFolderPath(m_design->design->workingFolderPath());
}

void tst_DesignAddItemsTableModel::cleanup()
{
    m_model.reset();
    m_node.reset();
    m_design.reset();
    m_folder.reset();
}

QObject* tst_DesignAddItemsTableModel::candidate(const QString& relative, bool folder)
{
    QObject* item = nullptr;
    if (folder) {
        QDir().mkpath(m_design->path(relative));
        item = new DesignFolder(m_design->path(relative));
    } else {
        item = new DesignFile(m_design->write(relative));
    }
    m_node->attachSubject(item, Core::Observer::SpecificObserverOwnership);
    return item;
}

void tst_DesignAddItemsTableModel::enumTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("copy") << IDesign::addItemActionToString(IDesign::CopyThenAdd) << "Copy Then Add";
    QTest::newRow("move") << IDesign::addItemActionToString(IDesign::MoveThenAdd) << "Move Then Add";
    QTest::newRow("link") << IDesign::addItemActionToString(IDesign::LinkToCurrentLocation)
                          << "Link To Current Location";
    QTest::newRow("action 3") << IDesign::addItemActionToString(IDesign::AddItemAction(3)) << QString();
    QTest::newRow("no version") << IDesign::appendVersionNumberOptionsToString(IDesign::DontAppendVersionNumber)
                                << "Don't Append Version Number";
    QTest::newRow("version") << IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber)
                             << "Append Version Number";
    QTest::newRow("option -1") << IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumberOptions(-1))
                               << QString();
}

void tst_DesignAddItemsTableModel::enumTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
    QCOMPARE(text.isNull(), expected.isNull());
}

void tst_DesignAddItemsTableModel::defaultsOnFirstShow()
{
    QObject* file = candidate(QStringLiteral("src/./top.vhd"));
    QCOMPARE(m_model->columnCount(), CoreGui::ObserverTableModel().columnCount() + 5);
    QCOMPARE(m_model->headerData(m_model->logicalIndexDestination(), Qt::Horizontal).toString(),
             QStringLiteral("Destination Path"));
    QCOMPARE(m_model->headerData(m_model->logicalIndexConflictHandling(), Qt::Vertical).toString(),
             QStringLiteral("Destination File Conflict Handling"));
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Current Path"));
    QVERIFY(!AddItems::hasProperty(file, AddItems::AddItemPathProperty));

    QCOMPARE(m_model->data(cell(0, m_model->logicalIndexDestination())).toString(), QStringLiteral("Same as current"));
    QCOMPARE(AddItems::propertyText(file, AddItems::AddItemPathProperty), QStringLiteral("Link To Current Location"));
    QCOMPARE(AddItems::propertyText(file, AddItems::AppendVersionNumberProperty),
             QStringLiteral("Don't Append Version Number"));
    QCOMPARE(m_model->data(cell(0, m_model->logicalIndexConflictHandling()), Qt::EditRole).toString(),
             QStringLiteral("Overwrite"));
    QCOMPARE(AddItems::propertyText(file, AddItems::DestinationPathProperty), m_design->path("src/top.vhd"));

    QVERIFY(!(m_model->flags(cell(0, m_model->logicalIndexAppendVersion())) & Qt::ItemIsEditable));
    QVERIFY(!(m_model->flags(cell(0, m_model->logicalIndexConflictHandling())) & Qt::ItemIsEnabled));
    QVERIFY(m_model->flags(cell(0, m_model->logicalIndexConflictHandling())) & Qt::ItemIsSelectable);
    QVERIFY(m_model->flags(cell(0, m_model->logicalIndexAction())) & Qt::ItemIsEditable);
    QVERIFY(!m_model->data(cell(0, m_model->logicalIndexDestination()), Qt::ToolTipRole).isValid());
    QVERIFY(!m_model->data(cell(0, m_model->logicalIndexDestination()), Qt::ForegroundRole).isValid());
}

void tst_DesignAddItemsTableModel::destinations_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("shown");       // cell text, "/" separators
    QTest::addColumn<QString>("destination"); // below wf; empty: no property

    const QString copy = QStringLiteral("Copy Then Add");
    const QString move = QStringLiteral("Move Then Add");
    QTest::newRow("copy with version") << "src/top.vhd" << false << copy << true << "/hdl/top_v1_002.vhd"
                                       << "hdl/top_v1_002.vhd";
    QTest::newRow("move") << "src/top.vhd" << false << move << false << "/hdl/top.vhd" << "hdl/top.vhd";
    QTest::newRow("notes") << "src/a.notes" << false << copy << false << "/docs/a.notes" << "docs/a.notes";
    QTest::newRow("double suffix") << "src/pkg.tar.vhd" << false << copy << true << "/hdl/pkg_v1_002.tar.vhd"
                                   << "hdl/pkg_v1_002.tar.vhd";
    QTest::newRow("no association") << "src/readme.txt" << false << copy << false << "/other/readme.txt"
                                    << "other/readme.txt";
    QTest::newRow("node leading out") << "src/a.esc" << false << copy << false << "Error:" << QString();
    QTest::newRow("unknown action") << "src/top.vhd" << false << "copy then add" << false << QString() << QString();
    QTest::newRow("folder copy") << "lib" << true << copy << false << "lib" << "lib";
}

void tst_DesignAddItemsTableModel::destinations()
{
    QFETCH(QString, source);
    QFETCH(bool, folder);
    QFETCH(QString, action);
    QFETCH(bool, append);
    QFETCH(QString, shown);
    QFETCH(QString, destination);
    QObject* item = candidate(source, folder);
    AddItems::setPropertyText(item, AddItems::DestinationPathProperty, QStringLiteral("/stale/path"));
    QVERIFY(m_model->setData(cell(0, m_model->logicalIndexAction()), action));
    if (append)
        QVERIFY(m_model->setData(cell(0, m_model->logicalIndexAppendVersion()), QStringLiteral("Append Version Number")));

    const QString text = QDir::fromNativeSeparators(m_model->data(cell(0, m_model->logicalIndexDestination())).toString());
    if (shown == QLatin1String("Error:"))
        QVERIFY2(text.startsWith(shown), qPrintable(text));
    else if (folder)
        QVERIFY2(text.endsWith(shown), qPrintable(text));
    else
        QCOMPARE(text, shown);
    if (destination.isEmpty()) {
        QVERIFY(!AddItems::hasProperty(item, AddItems::DestinationPathProperty));
    } else if (folder) {
        QVERIFY(AddItems::propertyText(item, AddItems::DestinationPathProperty).startsWith(m_design->wf() + "/"));
        QVERIFY(AddItems::propertyText(item, AddItems::DestinationPathProperty).endsWith("/" + destination));
    } else {
        QCOMPARE(AddItems::propertyText(item, AddItems::DestinationPathProperty), m_design->wf(destination));
    }
    // Nothing is made on disk for a destination that is only shown.
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("escape"))));
    QVERIFY(!QFileInfo::exists(m_design->wf(QStringLiteral("hdl"))));
}

void tst_DesignAddItemsTableModel::takenDestination()
{
    candidate(QStringLiteral("src/top.vhd"));
    const QModelIndex destination = cell(0, m_model->logicalIndexDestination());
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(cell(0, m_model->logicalIndexAction()), QStringLiteral("Copy Then Add")));
    QVERIFY(std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant>& args) {
        return args.at(0).toModelIndex() == destination;
    }));
    QVERIFY(m_model->flags(cell(0, m_model->logicalIndexAppendVersion())) & Qt::ItemIsEditable);
    QVERIFY(!m_model->data(destination, Qt::ForegroundRole).isValid());
    QCOMPARE(m_model->data(destination, Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators(m_design->wf() + "//hdl/top.vhd"));
    QVERIFY(!(m_model->flags(cell(0, m_model->logicalIndexConflictHandling())) & Qt::ItemIsEditable));

    m_design->write(QStringLiteral("wf/hdl/top.vhd"));
    QCOMPARE(m_model->data(destination, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(m_model->data(destination, Qt::ToolTipRole)
                .toString()
                .endsWith("<br>A file with the same name already exists at the destination path."));
    QVERIFY(m_model->flags(cell(0, m_model->logicalIndexConflictHandling())) & Qt::ItemIsEditable);

    QVERIFY(QFile::remove(m_design->wf(QStringLiteral("hdl/top.vhd"))));
    QVERIFY(!m_model->data(destination, Qt::ForegroundRole).isValid());
    QVERIFY(!(m_model->flags(cell(0, m_model->logicalIndexConflictHandling())) & Qt::ItemIsEnabled));
}

void tst_DesignAddItemsTableModel::actionColumnAndWorkingFolder()
{
    QObject* file = candidate(QStringLiteral("src/top.vhd"));
    m_model->setDesignWorkingFolderPath(QString());
    m_model->setDesignWorkingFolderPath(m_design->wf());
    QVERIFY(!m_model->actionEditable());
    QVERIFY(!(m_model->flags(cell(0, m_model->logicalIndexAction())) & Qt::ItemIsEnabled));

    // A design without a working folder has nowhere to copy to.
    Design bare(QStringLiteral("bare"), QStringLiteral("additems.main"));
    QVERIFY(bare.workingFolderPath().isEmpty());
    m_model->setDesign(&bare);
    AddItems::setPropertyText(file, AddItems::AddItemPathProperty, QStringLiteral("Copy Then Add"));
    QVERIFY(m_model->data(cell(0, m_model->logicalIndexDestination())).toString().startsWith("Error:"));
    QVERIFY(!AddItems::hasProperty(file, AddItems::DestinationPathProperty));
}

void tst_DesignAddItemsTableModel::withoutStructure()
{
    TestDesign loose(*m_folder, QStringLiteral("no.such.structure"));
    m_model->setDesign(loose.design.get());
    QObject* copied = candidate(QStringLiteral("src/top.vhd"));
    QObject* linked = candidate(QStringLiteral("src/b.vhd"));
    AddItems::setPropertyText(copied, AddItems::AddItemPathProperty, QStringLiteral("Copy Then Add"));
    QCOMPARE(m_model->data(cell(0, m_model->logicalIndexDestination())).toString(),
             QStringLiteral("Error: Invalid design structure reference..."));
    QVERIFY(!AddItems::hasProperty(copied, AddItems::DestinationPathProperty));
    QCOMPARE(m_model->data(cell(1, m_model->logicalIndexDestination())).toString(), QStringLiteral("Same as current"));
    QVERIFY(AddItems::hasProperty(linked, AddItems::DestinationPathProperty));

    // Without a design the model is the framework's, but still stores choices.
    m_model->setDesign(nullptr);
    QVERIFY(!m_model->data(cell(1, m_model->logicalIndexAction())).isValid());
    QVERIFY(m_model->setData(cell(1, m_model->logicalIndexConflictHandling()), QStringLiteral("Skip")));
    QCOMPARE(AddItems::propertyText(linked, AddItems::ConflictHandlingProperty), QStringLiteral("Skip"));
}

void tst_DesignAddItemsTableModel::delegateEditors()
{
    QObject* file = candidate(QStringLiteral("src/top.vhd"));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(m_model.get());
    DesignAddItemsDelegate delegate;
    QWidget parent;
    const QStyleOptionViewItem option;

    const QModelIndex conflict = proxy.index(0, m_model->logicalIndexConflictHandling());
    AddItems::setPropertyText(file, AddItems::ConflictHandlingProperty, QStringLiteral("Prompt User"));
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, conflict));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Overwrite"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Skip"));
    delegate.setEditorData(combo, conflict);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(proxy.data(conflict).toString(), QStringLiteral("Prompt User"));

    const QModelIndex action = proxy.index(0, m_model->logicalIndexAction());
    editor.reset(delegate.createEditor(&parent, option, action));
    combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    delegate.setEditorData(combo, action);
    QCOMPARE(combo->currentText(), QStringLiteral("Link To Current Location"));
    combo->setCurrentIndex(1);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    delegate.setModelData(combo, &proxy, action);
    QCOMPARE(AddItems::propertyText(file, AddItems::AddItemPathProperty), QStringLiteral("Move Then Add"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).toModelIndex().column(), m_model->logicalIndexDestination());

    QVERIFY(!delegate.createEditor(&parent, option, proxy.index(0, m_model->logicalIndexDestination())));
    QVERIFY(!delegate.createEditor(&parent, option, proxy.index(0, 0)));
}

TRV_TEST_MAIN(tst_DesignAddItemsTableModel)
#include "tst_designadditemstablemodel.moc"
