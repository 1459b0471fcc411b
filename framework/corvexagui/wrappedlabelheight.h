#pragma once

#include "corvexa_global.h"

#include <QObject>

class QLabel;

namespace CoreGui {

// Keeps a word-wrapped label as high as its text needs at the width it has.
// Layouts, and a window's least size with them, do not count the lines a
// wrapped label needs at its width: a label that shows or grows longer text
// in a window already laid out would be cut after its first line.
class CORVEXA_EXPORT WrappedLabelHeight : public QObject
{
    Q_OBJECT

public:
    // From now on every width the label gets, and every show, fits its height.
    static void follow(QLabel* label);
    // The label's least height becomes what its text needs at its width.
    static void fit(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WrappedLabelHeight(QLabel* label);
};

} // namespace CoreGui
