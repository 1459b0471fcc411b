#include "deferredconfigpage.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace CoreGui {

DeferredConfigPage::DeferredConfigPage(const Description& description, Factory factory, QObject* parent)
    : QObject(parent)
    , m_description(description)
    , m_factory(std::move(factory))
{
    setObjectName(description.title);
}

// Widgets can only go while the application object exists; a page that
// outlives it is left to the process's end.
DeferredConfigPage::~DeferredConfigPage()
{
    if (QCoreApplication::instance())
        delete m_container;
}

QIcon DeferredConfigPage::configPageIcon() const
{
    if (m_page)
        return m_page->configPageIcon();
    return m_description.iconPath.isEmpty() ? QIcon() : QIcon(m_description.iconPath);
}

QWidget* DeferredConfigPage::configPageWidget()
{
    // The settings window places this container at once; the page moves in
    // when the window first shows it.
    if (!m_container) {
        m_container = new QWidget;
        m_container->setObjectName(objectName());
        auto* layout = new QVBoxLayout(m_container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return m_container;
}

QString DeferredConfigPage::configPageHelpID() const
{
    return m_page ? m_page->configPageHelpID() : m_description.helpId;
}

Core::CorvexaCategory DeferredConfigPage::configPageCategory() const
{
    return m_page ? m_page->configPageCategory() : m_description.category;
}

QString DeferredConfigPage::configPageTitle() const
{
    return m_page ? m_page->configPageTitle() : m_description.title;
}

// Nothing was shown, so nothing was changed.
void DeferredConfigPage::configPageApply()
{
    if (m_page)
        m_page->configPageApply();
}

bool DeferredConfigPage::supportsApply() const
{
    return m_page ? m_page->supportsApply() : m_description.supportsApply;
}

void DeferredConfigPage::configPageRestoreDefaults()
{
    if (Interfaces::IConfigPage* page = ensurePage())
        page->configPageRestoreDefaults();
}

bool DeferredConfigPage::supportsRestoreDefaults() const
{
    return m_page ? m_page->supportsRestoreDefaults() : m_description.supportsRestoreDefaults;
}

void DeferredConfigPage::configPageInitialize()
{
    if (Interfaces::IConfigPage* page = ensurePage())
        page->configPageInitialize();
}

Interfaces::IConfigPage* DeferredConfigPage::ensurePage()
{
    if (m_page || !m_factory)
        return m_page;
    m_page = m_factory();
    m_factory = nullptr;
    if (!m_page)
        return nullptr;
    QWidget* widget = m_page->configPageWidget();
    QWidget* container = configPageWidget();
    if (widget) {
        widget->setParent(container);
        container->layout()->addWidget(widget);
        widget->show();
    }
    // The page goes with its widget; a page without one is owned here.
    if (!widget || widget != m_page->objectBase()) {
        if (QObject* object = m_page->objectBase(); object && !object->parent())
            object->setParent(this);
    }
    return m_page;
}

} // namespace CoreGui
