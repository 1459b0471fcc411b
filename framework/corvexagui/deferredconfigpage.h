#pragma once

#include "corvexa_global.h"
#include "iconfigpage.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace CoreGui {

// Stands in the object pool for a settings page whose widgets are costly to
// build (fonts, icons, models): the settings window lists it by what it knows
// up front, and the page itself is built the first time the window shows it.
// Programs without a settings window never pay for the page.
class CORVEXA_EXPORT DeferredConfigPage : public QObject, public Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    // What the settings window needs of a page before it is built.
    struct Description
    {
        Description() = default;
        Description(const QString& title, const Core::CorvexaCategory& category, const QString& iconPath,
                    const QString& helpId = QString())
            : title(title)
            , category(category)
            , iconPath(iconPath)
            , helpId(helpId)
        {
        }

        QString title;
        Core::CorvexaCategory category;
        // A file or resource path; read only when the icon is asked for.
        QString iconPath;
        bool supportsApply = true;
        bool supportsRestoreDefaults = false;
        QString helpId;
    };
    // Builds the page; its widget becomes a child of this page's container.
    using Factory = std::function<Interfaces::IConfigPage*()>;

    DeferredConfigPage(const Description& description, Factory factory, QObject* parent = nullptr);
    ~DeferredConfigPage() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override;
    QString configPageHelpID() const override;
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
    void configPageApply() override;
    bool supportsApply() const override;
    void configPageRestoreDefaults() override;
    bool supportsRestoreDefaults() const override;
    void configPageInitialize() override;

    // The built page, or null while it has not been needed.
    Interfaces::IConfigPage* page() const { return m_page; }
    Interfaces::IConfigPage* ensurePage();

private:
    Description m_description;
    Factory m_factory;
    QPointer<QWidget> m_container;
    Interfaces::IConfigPage* m_page = nullptr;
};

} // namespace CoreGui
