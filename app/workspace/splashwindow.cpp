#include "splashwindow.h"
#include "ui_splashwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace Programs {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SplashWindow)
{
    ui->setupUi(this);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_QuitOnClose, false);
}

SplashWindow::~SplashWindow()
{
    delete ui;
}

QString SplashWindow::message() const
{
    return ui->lblMessage->text();
}

void SplashWindow::showMessage(const QString& message)
{
    ui->lblMessage->setText(message);
    // Only while the plug-ins load, before the event loop runs: no user's
    // action is under way, and nothing is used after the events ran.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SplashWindow::clearMessage()
{
    ui->lblMessage->clear();
}

} // namespace Programs
