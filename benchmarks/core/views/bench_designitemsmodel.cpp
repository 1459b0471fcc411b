// Prints how long the items view's tree model and proxy take for a design of
// 10,000 real files in 100 structure nodes: building them and asking every
// row for its text, icon and colour, then filtering by a text that matches 1%
// of the files, at display detail 2 and 0 (at detail 2 the text search
// leaves design files alone, as the view then offers none). Beside it, the same paths in a
// QStandardItemModel under a QSortFilterProxyModel (with an existence test
// and a system icon per row, as detail 0 shows them), and the ratio of the two.
#include <testsupport/benchmarksession.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <views/designitemstreemodel.h>
#include <views/designitemstreeproxymodel.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;

namespace {

// The remainder of the file number by s_nodes picks the folder, the extension and the node, so
// each node gets 10,000 / 100 = 100 files.
const int s_nodes = 100;
const int s_files = 10000;

QString mimeTypesXml()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    // One arg(i) replaces all three places marked %1, so entry 7 defines text/x-bench-7 with the
    // comment "Kind 7" and the pattern *.k7.
    for (int i = 0; i < s_nodes; ++i)
        xml += QStringLiteral("<mime-type type=\"text/x-bench-%1\"><comment>Kind %1</comment>"
                              "<glob pattern=\"*.k%1\"/></mime-type>\n")
                   .arg(i);
    return xml + QStringLiteral("</mime-info>\n");
}

void registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("BenchItems"));
    structure->setIdentifier(QStringLiteral("bench.items"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("N0"));
    for (int i = 0; i < s_nodes; ++i) {
        structure->addDesignNode(QStringLiteral("N%1").arg(i));
        structure->addFileAssociation(QStringLiteral("text/x-bench-%1").arg(i), QStringLiteral("Kind%1").arg(i),
                                      QStringLiteral("N%1").arg(i));
    }
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
}

// One file in a hundred has "match" in its name.
QStringList writeFiles(const QString& folder)
{
    QStringList paths;
    for (int i = 0; i < s_files; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i % s_nodes);
        // The first 100 files have 100 different remainders, so by then each folder exists and
        // later files need no further check.
        if (i < s_nodes)
            QDir().mkpath(dir);
        // Picks files 7, 107, 207 up to 9,907, which makes 100 matches. As s_nodes is 100 too,
        // they all end in .k7 and so sit in the same folder and node.
        const QString name = (i % 100 == 7 ? QStringLiteral("match_%1.k%2") : QStringLiteral("file_%1.k%2"))
                                 .arg(i)
                                 .arg(i % s_nodes);
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("x\n");
        paths.append(file.fileName());
    }
    return paths;
}

// Asks every row for what a view paints in the name column.
int fetchAll(QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    // Walks the tree recursively and returns the number of rows at all levels. The values are
    // dropped, as only the cost of producing them counts. The standard model gives 100 nodes +
    // 10,000 files = 10,100 rows.
    int rows = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        model->data(index, Qt::DisplayRole);
        model->data(index, Qt::DecorationRole);
        model->data(index, Qt::ForegroundRole);
        rows += 1 + fetchAll(model, index);
    }
    return rows;
}

// Has the proxy decide every row, as a view that shows them all would.
void decideAll(QSortFilterProxyModel* proxy)
{
    // Works through a list of parents instead of recursing, starting from the invalid index, which
    // stands for the root. A sort and filter proxy maps the children of a parent only when asked,
    // and rowCount() is what asks.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < proxy->rowCount(parent); ++row)
            pending.append(proxy->index(row, 0, parent));
    }
}

// Times are in milliseconds. model and proxy are parts of build, which also holds the first fetch
// of all rows, so total() leaves them out to avoid counting them twice.
struct Figures
{
    qint64 model = 0;
    qint64 proxy = 0;
    qint64 build = 0;
    qint64 filter = 0;
    int rows = 0;
    int filtered = 0;
    qint64 total() const { return build + filter; }
};

// Builds a new model and proxy for each call on the design passed in. The steps follow the same
// order as in runStandard(), so that the fields of both results can be compared.
Figures runOurs(Design& design, int detail)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    DesignItemsTreeModel model;
    model.design = &design;
    model.designObject = &design;
    model.setPerformanceMode(detail);
    model.setExtraRootObservers({design.foldersObserver()});
    model.setObserverContext(design.filesObserver());
    DesignItemsTreeProxyModel proxy;
    proxy.setDesign(&design);
    proxy.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    proxy.setPerformanceMode(detail);
    // Taken before the source model is set, so it covers creating and configuring both objects but
    // none of the proxy's filtering.
    figures.model = timer.elapsed();
    proxy.setSourceModel(&model);
    decideAll(&proxy);
    // The timer keeps running across the steps, so the model's share is subtracted: 100 ms elapsed
    // after 40 ms for the model leaves 60 ms for the proxy.
    figures.proxy = timer.elapsed() - figures.model;
    figures.rows = fetchAll(&proxy);
    // restart() returns the time since the start, so build spans model, proxy and fetch, and the
    // filter time then begins at zero.
    figures.build = timer.restart();
    proxy.setFilterFixedString(QStringLiteral("match_"));
    // Fetching again makes the proxy apply the new filter throughout the tree, so the filter
    // figure includes deciding the rows and asking the remaining ones for their data.
    figures.filtered = fetchAll(&proxy);
    figures.filter = timer.elapsed();
    return figures;
}

// details adds an existence test, an icon and a tool tip for each file. main() asks for them only
// at detail 0.
Figures runStandard(const QStringList& paths, bool details)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    QStandardItemModel model;
    QFileIconProvider icons;
    QList<QStandardItem*> nodes;
    for (int i = 0; i < s_nodes; ++i) {
        nodes.append(new QStandardItem(QStringLiteral("N%1").arg(i)));
        // The model takes ownership of the nodes, and each node that of its files below; the list
        // only keeps the pointers for finding a node by number.
        model.appendRow(nodes.last());
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo info(paths.at(i));
        auto* item = new QStandardItem(info.fileName());
        if (details) {
            item->setForeground(info.exists() ? QColor(0x00aa00) : QColor(0xff0000));
            item->setIcon(icons.icon(info));
            item->setToolTip(info.filePath());
        }
        // The same remainder as in writeFiles(), so each file lands under the node with the number
        // in its extension.
        nodes.at(i % s_nodes)->appendRow(item);
    }
    QSortFilterProxyModel proxy;
    // Keeps a node when one of its files matches. Without it N7 would be rejected, since its own
    // name lacks "match_", and its files would go with it. With it, the filter leaves 101 rows: N7
    // and its 100 files.
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    figures.model = timer.elapsed();
    proxy.setSourceModel(&model);
    decideAll(&proxy);
    figures.proxy = timer.elapsed() - figures.model;
    figures.rows = fetchAll(&proxy);
    figures.build = timer.restart();
    proxy.setFilterFixedString(QStringLiteral("match_"));
    figures.filtered = fetchAll(&proxy);
    figures.filter = timer.elapsed();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir session;
    QString error;
    // The session gets the MIME types before registerStructure() refers to them by name and before
    // any file is added.
    if (!TestSupport::startBenchmarkSession(session, mimeTypesXml().toUtf8(), &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    registerStructure();
    QTemporaryDir files;
    const QStringList paths = writeFiles(files.path());
    Design design(QStringLiteral("bench"), QStringLiteral("bench.items"));
    design.setWorkingFolderPath(files.path(), true, Interfaces::IDesign::UseFolderAsIs, false);
    // Printed below, so a number under 10,000 shows that some files did not get into the design.
    const int added = int(design.addDesignFiles(paths).count());

    QTextStream out(stdout);
    out << added << " files in " << s_nodes << " nodes\n";
    // Both details use the same design and files; only the models are built anew. The standard
    // model matches the view by leaving out the extra work per file at detail 2.
    for (int detail : {2, 0}) {
        const Figures ours = runOurs(design, detail);
        const Figures standard = runStandard(paths, detail == 0);
        // The ratio compares build plus filter of both sides. A standard total of 0 ms is counted
        // as 1 ms to avoid dividing by zero.
        out << "detail " << detail << ": items model " << ours.build << " ms build and fetch (model " << ours.model
            << ", proxy " << ours.proxy << ", " << ours.rows << " rows), " << ours.filter << " ms filter ("
            << ours.filtered << " rows); standard model " << standard.build << " ms (model " << standard.model
            << "), " << standard.filter << " ms; ratio "
            << QString::number(double(ours.total()) / double(qMax<qint64>(1, standard.total())), 'f', 2) << "\n";
        out.flush();
    }
    return 0;
}
