#include "configpage.h"

namespace CoreGui {

ConfigPage::ConfigPage(const QString& title, const Core::CorvexaCategory& category, const QIcon& icon,
                       QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_title(title)
{
    setConfigPageCategory(category);
    setConfigPageIcon(icon);
}

ConfigPage::ConfigPage(const DeferredConfigPage::Description& description, QWidget* parent)
    : ConfigPage(description.title, description.category,
                 description.iconPath.isEmpty() ? QIcon() : QIcon(description.iconPath), parent)
{
    setConfigPageHelpID(description.helpId);
}

ConfigPage::~ConfigPage() = default;

void ConfigPage::configPageInitialize()
{
    if (!m_setUp) {
        m_setUp = true;
        setUpPage();
    }
    readSettings();
}

void ConfigPage::setUpPage() {}

void ConfigPage::readSettings() {}

} // namespace CoreGui
