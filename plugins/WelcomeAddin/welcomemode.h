#pragma once

#include <corvexagui/imode.h>

#include <QIcon>
#include <QObject>
#include <QPointer>

namespace Plugins {
namespace Welcome {

class WelcomeWidget;

// The "Welcome" mode of the main window: it shows the Welcome page. It has
// no fixed id; the program activates it by its name.
class WelcomeMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    explicit WelcomeMode(QObject* parent = nullptr);
    ~WelcomeMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString contextString() const override { return QStringLiteral("Context.WelcomeMode"); }

    QWidget* modeWidget() override;
    void initializeMode() override { }
    QIcon modeIcon() const override { return m_icon; }
    bool setModeIcon(QIcon icon) override;
    QString modeName() const override { return tr("Welcome"); }

    WelcomeWidget* welcomeWidget() const;

private:
    QPointer<WelcomeWidget> m_widget;
    QIcon m_icon;
};

} // namespace Welcome
} // namespace Plugins
