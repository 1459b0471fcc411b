#pragma once

#include "corvexa_global.h"

#include <corvexacore/longoperation.h>

#include <QDialog>

namespace Ui {
class LongOperationDialog;
}

namespace CoreGui {

// The window of the long operations on the main thread: what the innermost
// one does, how far it is, how long the work has run (which moves while the
// work is alive, also when nothing can be counted), and Stop when it may
// stop. It is
// application-modal, so that no other window takes input while the
// operation runs; closing it is asking the operation to stop, and a window
// whose work cannot stop stays until the work is done.
class CORVEXA_EXPORT LongOperationDialog : public QDialog, public Core::LongOperationWindow
{
    Q_OBJECT

public:
    explicit LongOperationDialog(QWidget* parent = nullptr);
    ~LongOperationDialog() override;

    // Makes this the window of the operations (Core::LongOperation).
    static void install();

    void showProgress(const QString& text, qint64 done, qint64 total, bool canStop, qint64 elapsed) override;
    // "Running for 5 s", "Running for 2 min 05 s".
    static QString elapsedText(qint64 milliseconds);
    bool isShown() const override { return isVisible(); }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void handleStopClicked();
    // Shows the text whole: the window as high as its lines need, a path
    // too long for a line shortened in its middle.
    void showText();

    Ui::LongOperationDialog* m_ui;
    bool m_stopping = false;
    QString m_text;
};

} // namespace CoreGui
