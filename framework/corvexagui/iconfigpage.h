#pragma once

#include "corvexa_global.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iobjectbase.h>

#include <QIcon>
#include <QString>

class QWidget;

namespace CoreGui {
namespace Interfaces {

// A page of the settings window, found in the object pool. The window calls
// configPageInitialize() once before it first shows the page and
// configPageApply() when the user applies.
class CORVEXA_EXPORT IConfigPage : virtual public Core::Interfaces::IObjectBase
{
public:
    IConfigPage();
    ~IConfigPage() override;

    virtual QIcon configPageIcon() const { return m_icon; }
    virtual void setConfigPageIcon(const QIcon& icon) { m_icon = icon; }
    virtual QWidget* configPageWidget() = 0;
    virtual QString configPageHelpID() const { return m_helpId; }
    virtual void setConfigPageHelpID(const QString& helpId) { m_helpId = helpId; }
    virtual Core::CorvexaCategory configPageCategory() const { return m_category; }
    virtual void setConfigPageCategory(const Core::CorvexaCategory& category) { m_category = category; }
    virtual QString configPageTitle() const = 0;
    virtual void configPageApply() { }
    virtual bool supportsApply() const { return true; }
    virtual void configPageRestoreDefaults() { }
    virtual bool supportsRestoreDefaults() const { return false; }
    virtual void configPageInitialize() { }

private:
    QIcon m_icon;
    QString m_helpId;
    Core::CorvexaCategory m_category;
};

// Gives the settings window the icon of a group of pages (a category).
class CORVEXA_EXPORT IGroupedConfigPageInfoProvider : virtual public Core::Interfaces::IObjectBase
{
public:
    ~IGroupedConfigPageInfoProvider() override = default;

    virtual bool isProviderForCategory(const Core::CorvexaCategory& category) const = 0;
    virtual QIcon groupedConfigPageIcon(const Core::CorvexaCategory& category) const = 0;
};

} // namespace Interfaces
} // namespace CoreGui

Q_DECLARE_INTERFACE(CoreGui::Interfaces::IConfigPage, "com.Corvexa.CoreGui.IConfigPage/1.0")
Q_DECLARE_INTERFACE(CoreGui::Interfaces::IGroupedConfigPageInfoProvider,
                    "com.Corvexa.CoreGui.IGroupedConfigPageInfoProvider/1.0")
