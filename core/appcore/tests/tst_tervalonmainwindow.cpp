#include <appcore/tervalonmainwindow.h>
#include <appcore/widgetoverlay.h>

#include <corvexacore/task.h>
#include <testsupport/testsupport.h>

#include <QImage>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A task that tells how many receivers its state signal has.
class CountingTask : public Core::Task
{
public:
    CountingTask()
        : Core::Task(QStringLiteral("Design task"), false)
    {
    }
    int stateReceivers() const
    {
        return receivers(SIGNAL(stateChanged(Core::Interfaces::ITask::TaskState,
                                             Core::Interfaces::ITask::TaskState)));
    }
};

} // namespace

class tst_TervalonMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void followsOneTaskAtATime();
    void destroyedTaskIsForgotten();
    void overlayPaintsItsLine();
};

void tst_TervalonMainWindow::followsOneTaskAtATime()
{
    TervalonMainWindow window;
    CountingTask task;
    const int before = task.stateReceivers();
    window.setActiveTask(&task);
    window.setActiveTask(&task);
    QCOMPARE(task.stateReceivers(), before + 1);
    QCOMPARE(window.activeTask(), &task);

    CountingTask other;
    window.setActiveTask(&other);
    QCOMPARE(task.stateReceivers(), before);
    window.setActiveTask(nullptr);
    QVERIFY(!window.activeTask());
    QCOMPARE(other.stateReceivers(), before);
}

void tst_TervalonMainWindow::destroyedTaskIsForgotten()
{
    TervalonMainWindow window;
    auto task = new CountingTask;
    window.setActiveTask(task);
    delete task;
    QVERIFY(!window.activeTask());
}

void tst_TervalonMainWindow::overlayPaintsItsLine()
{
    QWidget below;
    below.resize(300, 100);
    auto overlay = new WidgetOverlay(&below);
    overlay->resize(300, 100);
    overlay->setOverlayMessage(QStringLiteral("Building adc_top"));
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    overlay->render(&image);
    // Blue text whose baseline lies 30 pixels above the bottom, from x = 15.
    int top = 100;
    int bottom = -1;
    int left = 300;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.blue() > 128 && colour.red() < 100 && colour.green() < 100) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
                left = qMin(left, x);
            }
        }
    }
    QVERIFY2(bottom >= 0, "nothing blue was painted");
    QVERIFY2(bottom <= 70 + 4 && bottom >= 70 - 2, qPrintable(QString::number(bottom)));
    QVERIFY(top < 70);
    QVERIFY(left >= 15 && left <= 20);
}

TRV_TEST_MAIN(tst_TervalonMainWindow)
#include "tst_tervalonmainwindow.moc"
