#pragma once

#include "tclscripting_global.h"

#include <QListWidget>

namespace TclScripting {

// The list of a completion popup: as tall as its rows up to its maximum
// height, and Tab or Return pick the current row.
class TCLSCRIPTING_EXPORT PopupListWidget : public QListWidget
{
    Q_OBJECT
public:
    // Rows are summed up to this height; the rest scrolls.
    static constexpr int MaximumHeight = 200;

    explicit PopupListWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace TclScripting
