#include "wrappedlabelheight.h"

#include <QEvent>
#include <QLabel>

namespace CoreGui {

WrappedLabelHeight::WrappedLabelHeight(QLabel* label)
    : QObject(label)
{
    label->installEventFilter(this);
}

void WrappedLabelHeight::follow(QLabel* label)
{
    if (!label->findChild<WrappedLabelHeight*>(QString(), Qt::FindDirectChildrenOnly))
        new WrappedLabelHeight(label);
    fit(label);
}

void WrappedLabelHeight::fit(QLabel* label)
{
    const int needed = label->heightForWidth(label->width());
    if (needed > 0 && label->minimumHeight() != needed)
        label->setMinimumHeight(needed);
}

bool WrappedLabelHeight::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        fit(static_cast<QLabel*>(watched));
    return QObject::eventFilter(watched, event);
}

} // namespace CoreGui
