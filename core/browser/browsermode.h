#pragma once

#include "tervalonbrowser_global.h"

#include <corvexagui/imode.h>

#include <QIcon>
#include <QUrl>
#include <QWidget>

namespace TervalonCore {

class Browser;

// A main-window mode whose whole page is one browser on a fixed address.
// Users define them on the browser modes settings page; plug-ins create their
// own, found by the registered name "TervalonCore::BrowserMode*" so that a
// plug-in never loads the web engine itself.
class TERVALONBROWSER_EXPORT BrowserMode : public QWidget, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    Q_INVOKABLE BrowserMode(const QString& name, const QUrl& url, QWidget* parent = nullptr);
    ~BrowserMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* modeWidget() override { return this; }
    void initializeMode() override { }
    QIcon modeIcon() const override { return m_icon; }
    bool setModeIcon(QIcon icon) override;
    QString modeName() const override { return m_name; }

    QUrl url() const { return m_url; }
    Browser* browser() const { return m_browser; }

    // Creates a mode for every active user-defined mode of the settings
    // file, in name order, and registers each in the object pool. The modes
    // live as long as the application.
    static QList<BrowserMode*> createActiveModes(const QString& settingsPath);

private:
    Browser* m_browser;
    QUrl m_url;
    QString m_name;
    QIcon m_icon;
};

} // namespace TervalonCore
