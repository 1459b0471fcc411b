#include <structures/designstructuremanager.h>
#include <widgets/mimetypemodel.h>
#include <widgets/mimetypeviewer.h>

#include <corvexagui/searchboxwidget.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignStructureManager;
using TervalonCore::MimeTypeModel;
using TervalonCore::MimeTypeViewer;

namespace {

QAction* searchAction(MimeTypeViewer& viewer, int column)
{
    QList<QAction*> columns;
    for (QAction* action : viewer.searchBox()->searchOptionsMenu()->actions()) {
        if (action->text().startsWith(QLatin1String("Search \"")))
            columns.append(action);
    }
    return columns.value(column);
}

QStringList shownNames(MimeTypeViewer& viewer)
{
    QAbstractItemModel* model = viewer.tableView()->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

} // namespace

class tst_MimeTypeViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modelColumns_data();
    void modelColumns();
    void searchOnTheCheckedColumn();
    void detailsOfTheClickedRow();
    void noDetailsWithoutTheFlag();
    void addCustomType();
};

void tst_MimeTypeViewer::initTestCase()
{
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("viewer_types.xml")), &error),
             qPrintable(error));
    MimeTypeViewer::setDefaultEditorNameProvider([](const QString& name) {
        return name.startsWith(QLatin1String("text/")) ? QStringLiteral("Text Editor") : QStringLiteral("External Editor");
    });
}

void tst_MimeTypeViewer::modelColumns_data()
{
    QTest::addColumn<bool>("editors");
    QTest::newRow("without editors") << false;
    QTest::newRow("with editors") << true;
}

void tst_MimeTypeViewer::modelColumns()
{
    QFETCH(bool, editors);
    MimeTypeViewer viewer(false, editors, false);
    MimeTypeModel* model = viewer.model();
    QCOMPARE(model->columnCount(), editors ? 4 : 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Mime-Type"));
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Pattern(s)"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), editors ? QStringLiteral("Default Editor") : QString());
    QVERIFY(searchAction(viewer, 2));
    QCOMPARE(searchAction(viewer, 3) != nullptr, editors);
    QCOMPARE(searchAction(viewer, 0)->text(), QStringLiteral("Search \"Mime-Type\""));
    QVERIFY(!viewer.findChild<QWidget*>(QStringLiteral("widgetAddHolder"))->isVisibleTo(&viewer));

    int probe = -1;
    int plain = -1;
    int text = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->mimeTypeNameForRow(row).name();
        if (name == QLatin1String("application/x-tervalon-probe"))
            probe = row;
        else if (name == QLatin1String("application/x-tervalon-plain"))
            plain = row;
        else if (name == QLatin1String("text/plain"))
            text = row;
    }
    QVERIFY(probe >= 0 && plain >= 0 && text >= 0);
    QCOMPARE(model->index(probe, 1).data().toString(), QStringLiteral("Tervalon probe netlist"));
    QCOMPARE(model->index(probe, 2).data().toString(), QStringLiteral("*.tprobe;*.tprb"));
    QCOMPARE(model->index(probe, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("*.tprobe;*.tprb"));
    QVERIFY(!model->index(probe, 2).data(Qt::EditRole).isValid());
    // A comment that only repeats the name says nothing.
    QCOMPARE(model->index(plain, 1).data().toString(), QString());
    QCOMPARE(model->index(text, 3).data().toString(), editors ? QStringLiteral("Text Editor") : QString());
    QCOMPARE(model->index(probe, 3).data().toString(), editors ? QStringLiteral("External Editor") : QString());
    QVERIFY(model->flags(model->index(probe, 0)) & Qt::ItemIsDragEnabled);
    QVERIFY(!(model->flags(model->index(probe, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model->mimeTypeNameForRow(model->rowCount()).isValid());

    // Rows leave in the item views' own drag format.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(probe, 0)}));
    QVERIFY(drag->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
}

void tst_MimeTypeViewer::searchOnTheCheckedColumn()
{
    MimeTypeViewer viewer(true, false, false);
    QVERIFY(viewer.findChild<QWidget*>(QStringLiteral("widgetAddHolder"))->isVisibleTo(&viewer));
    const QStringList all = shownNames(viewer);
    QStringList sorted = all;
    sorted.sort();
    QCOMPARE(all, sorted);

    viewer.searchBox()->setCurrentSearchString(QStringLiteral("tervalon"));
    QCOMPARE(shownNames(viewer), QStringList({"application/x-tervalon-plain", "application/x-tervalon-probe"}));
    // Always with letter case.
    viewer.searchBox()->setCurrentSearchString(QStringLiteral("TERVALON"));
    QVERIFY(shownNames(viewer).isEmpty());

    // Switching the column filters again at once: "Tervalon" is in one description.
    viewer.searchBox()->setCurrentSearchString(QStringLiteral("Tervalon"));
    QVERIFY(shownNames(viewer).isEmpty());
    searchAction(viewer, 1)->setChecked(true);
    QCOMPARE(shownNames(viewer), QStringList{"application/x-tervalon-probe"});
    searchAction(viewer, 2)->setChecked(true);
    viewer.searchBox()->setCurrentSearchString(QStringLiteral(".tprb"));
    QCOMPARE(shownNames(viewer), QStringList{"application/x-tervalon-probe"});

    // The text is taken as it stands unless regular expressions are asked for.
    viewer.searchBox()->setCurrentSearchString(QStringLiteral("*.tprb"));
    QCOMPARE(shownNames(viewer), QStringList{"application/x-tervalon-probe"});
    viewer.searchBox()->setRegExpression(true);
    viewer.searchBox()->setCurrentSearchString(QStringLiteral("\\.t(prb|plain)$"));
    QCOMPARE(shownNames(viewer), QStringList({"application/x-tervalon-plain", "application/x-tervalon-probe"}));

    // A user's sort is reset to names ascending by the next search.
    viewer.tableView()->sortByColumn(0, Qt::DescendingOrder);
    viewer.searchBox()->setCurrentSearchString(QString());
    QCOMPARE(shownNames(viewer), sorted);
}

void tst_MimeTypeViewer::detailsOfTheClickedRow()
{
    MimeTypeViewer viewer(true, false, true);
    viewer.resize(900, 600);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    auto* details = viewer.findChild<QWidget*>(QStringLiteral("widgetSelectionDetailsHolder"));
    QVERIFY(!details->isVisible());

    // Filtered and sorted the other way: the clicked row's type is shown.
    viewer.searchBox()->setCurrentSearchString(QStringLiteral("x-tervalon"));
    viewer.tableView()->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(shownNames(viewer).first(), QStringLiteral("application/x-tervalon-probe"));
    QTableView* table = viewer.tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(details->isVisible());
    auto label = [&](const char* name) { return viewer.findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(label("mimeTypeLabel"), QStringLiteral("application/x-tervalon-probe"));
    QCOMPARE(label("commentLabel"), QStringLiteral("Tervalon probe netlist"));
    QCOMPARE(label("globPatternsLabel"), QStringLiteral("*.tprobe, *.tprb"));
    QCOMPARE(label("parentMimeTypesLabel"), QStringLiteral("text/plain"));
    QVERIFY(label("allAncestorsLabel").startsWith(QStringLiteral("text/plain")));
    QCOMPARE(label("suffixesLabel"), QStringLiteral("tprobe, tprb"));
    QCOMPARE(label("preferredSuffixLabel"), QStringLiteral("tprobe"));
}

void tst_MimeTypeViewer::noDetailsWithoutTheFlag()
{
    MimeTypeViewer viewer(false, false, false);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableView* table = viewer.tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QVERIFY(!viewer.findChild<QWidget*>(QStringLiteral("widgetSelectionDetailsHolder"))->isVisible());
    QVERIFY(table->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("mimeTypeLabel"))->text(), QStringLiteral("<>"));
}

void tst_MimeTypeViewer::addCustomType()
{
    QStringList opened;
    MimeTypeViewer::setFileEditorOpener([&opened](const QString& path, QString*) {
        opened.append(path);
        return true;
    });
    MimeTypeViewer viewer(true, false, false);
    auto* button = viewer.findChild<QPushButton*>(QStringLiteral("btnAddType"));
    QCOMPARE(button->text(), QStringLiteral("Add Custom Type"));

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel).answerButton(QMessageBox::Yes);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(opened.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(opened, QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/config/tervalon_mime_types.xml")});
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.title, QStringLiteral("Add New MimeType Definition"));
    QCOMPARE(asked.informativeText, QStringLiteral("Do you want to continue to open the mime types extension file?"));
    QCOMPARE(asked.defaultButton, QMessageBox::Yes);

    // A failure to open is said, not swallowed.
    MimeTypeViewer::setFileEditorOpener([](const QString&, QString* error) {
        *error = QStringLiteral("Cannot create editor for non-existing path: /nowhere");
        return false;
    });
    answers.answerButton(QMessageBox::Yes);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(answers.records().last().question.icon, QMessageBox::Warning);
    QVERIFY(answers.records().last().question.text.contains(QStringLiteral("non-existing path")));
    MimeTypeViewer::setFileEditorOpener({});
}

TRV_TEST_MAIN(tst_MimeTypeViewer)

#include "tst_mimetypeviewer.moc"
