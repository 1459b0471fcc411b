#pragma once

#include "corvexa_global.h"
#include "iconfigpage.h"

#include <QWidget>

namespace Ui {
class LoggerConfigWidget;
}

namespace CoreGui {

// The logging page: which messages are logged at all, and which logs (files,
// windows, the terminal echo) are on.
class CORVEXA_EXPORT LoggerConfigWidget : public QWidget, public Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    // The page's own Apply button is for use outside the settings window.
    explicit LoggerConfigWidget(bool applyButtonVisible = true, QWidget* parent = nullptr);
    ~LoggerConfigWidget() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
    void configPageApply() override;
    void configPageInitialize() override;

private:
    Ui::LoggerConfigWidget* m_ui;
};

} // namespace CoreGui
