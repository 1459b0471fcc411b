#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace CorvexaGuiTests {

// The text a log window shows.
inline QString logText(QWidget* widget)
{
    return widget->findChild<QPlainTextEdit*>()->toPlainText();
}

} // namespace CorvexaGuiTests
