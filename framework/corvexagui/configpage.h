#pragma once

#include "corvexa_global.h"
#include "deferredconfigpage.h"
#include "iconfigpage.h"

#include <QWidget>

namespace CoreGui {

// The base of a settings page that is its own widget: the page's title,
// category and icon are data handed to the constructor, and the page answers
// the object pool and the settings window as itself. A page adds its form
// and, where it has them, apply and restore defaults, and either its own
// initialize or the set-up and reading below.
class CORVEXA_EXPORT ConfigPage : public QWidget, public Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    ConfigPage(const QString& title, const Core::CorvexaCategory& category, const QIcon& icon,
               QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // A page the settings window first lists through a DeferredConfigPage
    // shows the same title, category, icon and help once built.
    explicit ConfigPage(const DeferredConfigPage::Description& description, QWidget* parent = nullptr);
    ~ConfigPage() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override { return m_title; }
    // The settings window initialises a page again to drop the edits that
    // were not applied: setUpPage() runs on the first call only, then
    // readSettings() shows the stored settings on every call.
    void configPageInitialize() override;

protected:
    // Connects and fills what the form leaves to code.
    virtual void setUpPage();
    virtual void readSettings();

private:
    const QString m_title;
    bool m_setUp = false;
};

} // namespace CoreGui
