#pragma once

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace CoreGui {

// Gives a free-standing window that is no dialog the ways out a dialog has:
// a "Close" button below its content and the Escape key. Closing follows the
// window's own attributes (hidden, or deleted on close).
inline void addCloseControls(QWidget* window)
{
    if (auto* layout = qobject_cast<QBoxLayout*>(window->layout())) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        buttons->setObjectName(QStringLiteral("closeButtonBox"));
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
        layout->addWidget(buttons);
    }
    new QShortcut(QKeySequence::Cancel, window, window, &QWidget::close);
}

} // namespace CoreGui
