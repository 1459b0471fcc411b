/*
 * Presents a build step by its name and, once createPropertyBrowser has been called, by a browser
 * over its properties. The step is not owned and may be deleted first, so the methods that use it
 * test the QPointer.
 */
#include "simplebuildstepconfigwidget.h"

#include "buildstep.h"
#include "buildsteppropertybrowser.h"
#include "buildsteppropertymanager.h"

#include <QHBoxLayout>

namespace TervalonCore {

SimpleBuildStepConfigWidget::SimpleBuildStepConfigWidget(Interfaces::BuildStep* step, QWidget* parent)
    : BuildStepConfigWidget(parent)
    , m_step(step)
{
}

SimpleBuildStepConfigWidget::~SimpleBuildStepConfigWidget() = default;

QString SimpleBuildStepConfigWidget::displayName() const
{
    return m_step ? m_step->displayName(40, true) : QString();
}

bool SimpleBuildStepConfigWidget::showWidget() const
{
    return m_step && !m_step->propertyManager()->allProperties(false, false).isEmpty();
}

bool SimpleBuildStepConfigWidget::setReadOnly(bool read_only)
{
    // If the base class returns false, the browser is left as it was.
    if (!BuildStepConfigWidget::setReadOnly(read_only))
        return false;
    if (m_browser)
        m_browser->setReadOnly(read_only);
    return true;
}

void SimpleBuildStepConfigWidget::createPropertyBrowser()
{
    if (!m_step || m_browser)
        return;
    // A widget takes only one layout, so an existing one has to go before the new box can be
    // installed.
    delete layout();
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addWidget hands it to this widget, which then deletes it.
    m_browser = new BuildStepPropertyBrowser(m_step->propertyManager(), BuildStepPropertyBrowser::TreeBrowser, nullptr);
    box->addWidget(m_browser);
    m_browser->setVisible(true);
    m_browser->setMinimumHeight(200);
}

} // namespace TervalonCore
