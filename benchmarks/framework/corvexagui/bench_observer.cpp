// Prints how long filling, renaming in and emptying a large tree node takes
// with naming and activity control on, inside one processing cycle as a
// design's batch addition does.
#include <corvexacore/activitypolicyfilter.h>
#include <corvexagui/treefileitem.h>
#include <corvexagui/treenode.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (int count : { 1000, 5000, 20000 }) {
        CoreGui::TreeNode node(QStringLiteral("Files"));
        node.enableNamingControl(1, 1, 3, 3);
        node.enableActivityControl(2, 3, 1, 0, 0, 1, true);
        QElapsedTimer timer;
        timer.start();
        node.startProcessingCycle();
        for (int i = 0; i < count; ++i)
            node.addTreeFileItem(QStringLiteral("/work/design/src/file_%1.vhd").arg(i));
        node.endProcessingCycle(true);
        const qint64 attach_ms = timer.restart();
        node.startProcessingCycle();
        node.deleteAll();
        node.endProcessingCycle(true);
        const qint64 delete_ms = timer.elapsed();
        out << count << " subjects: attach " << attach_ms << " ms, delete " << delete_ms << " ms\n";
    }
    return 0;
}
