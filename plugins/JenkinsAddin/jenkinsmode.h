#pragma once

#include <corvexagui/imode.h>

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

class QComboBox;
class QSplitter;

namespace Marrowkit {
class InfoBar;
class InfoBarDisplay;
} // namespace Marrowkit

namespace Ui {
class JenkinsMode;
}

namespace Plugins {
namespace Jenkins {

// The "Jenkins CI" mode: the active profile's Jenkins server page in the
// workbench's web viewer, a profile box in the viewer's navigation row to
// look at another server, and a notice with "Configure" while the active
// profile has no host address. Job and CI URLs asked for by repository items
// and the Jenkins manager are shown here, bringing the mode to the front.
class JenkinsMode : public QMainWindow, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    static constexpr int ModeId = 113;

    explicit JenkinsMode(QWidget* parent = nullptr);
    ~JenkinsMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString contextString() const override;
    QString contextHelpId() const override { return QString(); }
    QWidget* modeWidget() override { return this; }
    void initializeMode() override;
    QIcon modeIcon() const override;
    QString modeName() const override;
    int modeID() const override { return ModeId; }

    Marrowkit::InfoBar* infoBar() const;
    void setInfoBarVisible(bool visible);
    bool isInfoBarVisible() const;
    QString generateInfoBarEntryId();

    bool isInitialized() const;
    // The address the viewer was last asked to show.
    QUrl shownUrl() const;
    QComboBox* profileBox() const;
    QWidget* browser() const;
    // The page the viewer shows while no Jenkins host is configured.
    static QUrl jenkinsHomePage();

public slots:
    void hideInfoBar();
    void showJenkinsSettings();
    void refreshJenkinsHostAddress();
    void handleCiUrlDisplayRequest(QString url_string);
    void handleActiveProfileChanged(QString profile_name);

private:
    void load(const QUrl& url);

    Ui::JenkinsMode* m_ui;
    bool m_initialized = false;
    QWidget* m_browser = nullptr;
    QWidget* m_profileWidget = nullptr;
    QComboBox* m_profileBox = nullptr;
    Marrowkit::InfoBar* m_infoBar;
    int m_entryCounter = 0;
    Marrowkit::InfoBarDisplay* m_infoBarDisplay;
    QWidget* m_infoBarWidget = nullptr;
    // The workbench's panes of this mode: placed here, owned there.
    QPointer<QWidget> m_rightPane;
    QPointer<QWidget> m_bottomPane;
    QString m_entryId;
    QUrl m_shownUrl;
    QUrl m_pendingUrl;
};

} // namespace Jenkins
} // namespace Plugins
