#include "longoperationdialog.h"
#include "ui_longoperationdialog.h"

#include "wrappedlabelheight.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace CoreGui {

namespace {

// A count past what a progress bar holds is shown in parts per thousand.
constexpr qint64 kLargestBarRange = 1 << 30;

// The widest word of the text, a path most often.
int widestWord(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

// A word wider than a line (a long path) would be cut at the window's
// edge: it is shortened in its middle, its start and its file name kept.
QString shortenedWords(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (metrics.horizontalAdvance(word) > width)
                word = metrics.elidedText(word, Qt::ElideMiddle, width);
        }
        line = words.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

LongOperationDialog::LongOperationDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::LongOperationDialog)
{
    m_ui->setupUi(this);
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
    connect(m_ui->btnStop, &QPushButton::clicked, this, &LongOperationDialog::handleStopClicked);
    // Its text changes while it is shown: the window grows to hold every
    // line of it.
    WrappedLabelHeight::follow(m_ui->lblText);
}

LongOperationDialog::~LongOperationDialog()
{
    delete m_ui;
}

void LongOperationDialog::install()
{
    Core::LongOperation::setWindowFactory([] { return std::make_unique<LongOperationDialog>(); });
}

QString LongOperationDialog::elapsedText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    if (seconds < 60)
        return tr("Running for %1 s").arg(seconds);
    return tr("Running for %1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The busy bar of work that cannot be counted moves on timers, which wait
// while the work runs (the style's animation serves every window of the
// program): the running time, set at every turn, shows that the work lives.
void LongOperationDialog::showProgress(const QString& text, qint64 done, qint64 total, bool canStop,
                                       qint64 elapsed)
{
    if (text != m_text) {
        m_text = text;
        showText();
    }
    m_ui->lblElapsed->setText(elapsedText(elapsed));
    if (total < 0) {
        m_ui->progressBar->setRange(0, 0);
    } else if (total > kLargestBarRange) {
        m_ui->progressBar->setRange(0, 1000);
        m_ui->progressBar->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    } else {
        m_ui->progressBar->setRange(0, int(total));
        m_ui->progressBar->setValue(int(qBound(qint64(0), done, total)));
    }
    m_ui->btnStop->setVisible(canStop || m_stopping);
    m_ui->btnStop->setEnabled(canStop && !m_stopping);
    if (isVisible())
        return;
    // Kept above the window that was in front when the work began.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    winId();
    if (front && front->windowHandle())
        windowHandle()->setTransientParent(front->windowHandle());
    show();
    activateWindow();
}

void LongOperationDialog::showText()
{
    QLabel* label = m_ui->lblText;
    const QFontMetrics metrics(label->font());
    if (QLayout* box = layout())
        box->activate();
    // A long path widens the window up to half the screen; what is still
    // too wide is shortened, and the tool tip names it in full.
    const int spare = qMax(0, widestWord(m_text, metrics) - label->width());
    if (spare > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int widest = screen ? screen->availableGeometry().width() / 2 : width();
        const int wider = qMin(width() + spare, qMax(width(), widest));
        if (wider > width()) {
            resize(wider, height());
            if (QLayout* box = layout())
                box->activate();
        }
    }
    const QString shown = shortenedWords(m_text, metrics, label->width());
    label->setText(shown);
    label->setToolTip(shown == m_text ? QString() : m_text);
    WrappedLabelHeight::fit(label);
    if (QLayout* box = layout()) {
        box->activate();
        const int needed = box->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
}

void LongOperationDialog::handleStopClicked()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_ui->btnStop->setEnabled(false);
    m_ui->btnStop->setText(tr("Stopping..."));
    requestStop();
}

// Escape and the program's end ask what Stop asks, when the work may stop;
// otherwise the window stays until the work is done.
void LongOperationDialog::reject()
{
    if (m_ui->btnStop->isVisible() && m_ui->btnStop->isEnabled())
        handleStopClicked();
}

void LongOperationDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

} // namespace CoreGui
