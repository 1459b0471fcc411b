#pragma once

#include <QHBoxLayout>
#include <QWidget>

namespace CoreGui {

// Puts widget into a placeholder widget of a form, in place of whatever
// layout the placeholder had, filling it without margins.
inline void placeInHolder(QWidget* holder, QWidget* widget)
{
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
}

} // namespace CoreGui
