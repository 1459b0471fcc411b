#pragma once

#include <corvexagui/widgetloggerengine.h>

#include <QString>
#include <QWidget>

namespace CorvexaGuiTests {

// The text a log window shows.
inline QString logText(QWidget* widget)
{
    auto* log = qobject_cast<CoreGui::LoggerWidget*>(widget);
    return log ? log->plainText() : widget->findChild<CoreGui::LoggerWidget*>()->plainText();
}

} // namespace CorvexaGuiTests
