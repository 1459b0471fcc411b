#include "buildstepconfigwidget.h"

namespace TervalonCore {

BuildStepConfigWidget::BuildStepConfigWidget(QWidget* parent)
    : QWidget(parent)
{
}

BuildStepConfigWidget::~BuildStepConfigWidget() = default;

bool BuildStepConfigWidget::setReadOnly(bool read_only)
{
    if (read_only == m_readOnly)
        return false;
    m_readOnly = read_only;
    emit readOnlyStateChanged(read_only);
    return true;
}

} // namespace TervalonCore
