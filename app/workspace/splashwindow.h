#pragma once

#include <QWidget>

namespace Ui {
class SplashWindow;
}

namespace Programs {

// The window shown while the plug-ins load, with the plug-in manager's
// progress messages under the product picture. Closing it never ends the
// application.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    QString message() const;

public slots:
    // Painted at once, even while the caller keeps the event loop busy.
    void showMessage(const QString& message);
    void clearMessage();

private:
    Ui::SplashWindow* ui;
};

} // namespace Programs
