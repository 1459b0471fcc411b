#pragma once

#include <QListWidget>

namespace Plugins {
namespace Welcome {

// An icon-mode list whose size hint is one item cell (128 by 128) plus the
// frame, whatever its items are.
class UniformListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit UniformListWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;

private:
    QSize m_minimumItemSize{128, 128};
    QSize m_maximumItemSize{128, 128};
};

} // namespace Welcome
} // namespace Plugins
