#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TestSupport {

// Runs action; as soon as a modal widget of type W shows while it waits,
// drive answers it as a user would (clicks, keys). A dialog that drive left
// open would wait for a user: it is cancelled with a warning, and the test
// then finds nothing where it expects a result. Answers whether W showed.
template<typename W>
bool whenModal(QObject* context, const std::function<void(W*)>& drive, const std::function<void()>& action)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, context, [&]() {
        auto* modal = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        timer.stop();
        seen = true;
        drive(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            qWarning("The dialog stayed open after the test's input; cancelled.");
            dialog->reject();
        }
    });
    timer.start();
    action();
    return seen;
}

} // namespace TestSupport
