#include "jenkinsmode.h"
#include "ui_jenkinsmode.h"

#include "jenkinsmanager.h"

#include <interfaces/iworkbench.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>

#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <logging/logger.h>
#include <marrowkit/infobar.h>
#include <marrowkit/infobardisplay.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace Plugins {
namespace Jenkins {

namespace {

// The workbench's web viewer, found by its registered name so that this
// plug-in never loads the web engine itself; programs without it (the Tcl
// shell) get a plain text view that names the address.
QWidget* createPageViewer(QWidget* extra)
{
    const QMetaType type = QMetaType::fromName("TervalonCore::Browser*");
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (meta) {
        QObject* object = meta->newInstance(Q_ARG(QUrl, QUrl()), Q_ARG(QWidget*, extra), Q_ARG(QWidget*, nullptr));
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget;
        delete object;
    }
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (extra)
        layout->addWidget(extra);
    auto* text = new QTextBrowser(holder);
    text->setObjectName(QStringLiteral("pageText"));
    text->setOpenLinks(false);
    layout->addWidget(text);
    return holder;
}

} // namespace

JenkinsMode::JenkinsMode(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::JenkinsMode)
    , m_infoBar(new Marrowkit::InfoBar(this))
    , m_infoBarDisplay(new Marrowkit::InfoBarDisplay(this))
{
    m_ui->setupUi(this);
    connect(TervalonCore::RepositoryManager::instance(), &TervalonCore::RepositoryManager::ciUrlDisplayRequest, this,
            &JenkinsMode::handleCiUrlDisplayRequest);
    connect(JenkinsManager::instance(), &JenkinsManager::ciUrlDisplayRequest, this,
            &JenkinsMode::handleCiUrlDisplayRequest);
}

JenkinsMode::~JenkinsMode()
{
    // The workbench hands the same panes to the mode again; they outlive it.
    for (QWidget* pane : {m_rightPane.data(), m_bottomPane.data()}) {
        if (pane)
            pane->setParent(nullptr);
    }
    delete m_ui;
}

QString JenkinsMode::contextString() const
{
    return QStringLiteral("Context.JenkinsCI");
}

QIcon JenkinsMode::modeIcon() const
{
    return QIcon(QStringLiteral(":/icons/ci_graph_48x48.png"));
}

QString JenkinsMode::modeName() const
{
    return tr("Jenkins CI");
}

QUrl JenkinsMode::jenkinsHomePage()
{
    return QUrl(QStringLiteral("https://www.jenkins.io/"));
}

void JenkinsMode::initializeMode()
{
    if (m_initialized)
        return;
    m_profileWidget = new QWidget;
    auto* profileLayout = new QHBoxLayout(m_profileWidget);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    profileLayout->addWidget(new QLabel(tr("Jenkins Profile:"), m_profileWidget));
    m_profileBox = new QComboBox(m_profileWidget);
    m_profileBox->setObjectName(QStringLiteral("comboProfiles"));
    profileLayout->addWidget(m_profileBox);
    JenkinsManager* manager = JenkinsManager::instance();
    m_profileBox->addItems(manager->profileNames());
    m_profileBox->setCurrentIndex(
        m_profileBox->findText(manager->activeProfile(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Qt 6 has no currentIndexChanged(QString): the text signal carries the choice.
    connect(m_profileBox, &QComboBox::currentTextChanged, this, &JenkinsMode::handleActiveProfileChanged);

    m_browser = createPageViewer(m_profileWidget);
    m_browser->setObjectName(QStringLiteral("browser"));
    TervalonCore::Interfaces::IWorkbench* workbench = TervalonCore::Interfaces::IWorkbench::instance();
    auto* horizontal = new QSplitter(Qt::Horizontal);
    horizontal->setObjectName(QStringLiteral("horizontalSplitter"));
    horizontal->addWidget(m_browser);
    m_rightPane = workbench ? workbench->modeExtensionWidgetHolderRight(ModeId) : nullptr;
    if (m_rightPane)
        horizontal->addWidget(m_rightPane);

    auto* container = new QWidget;
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    m_infoBarWidget = new QWidget(container);
    m_infoBarWidget->setObjectName(QStringLiteral("infoBarWidget"));
    auto* infoLayout = new QVBoxLayout(m_infoBarWidget);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    m_infoBarDisplay->setInfoBar(m_infoBar);
    m_infoBarDisplay->setTarget(infoLayout, 0);
    m_infoBarWidget->hide();
    m_infoBarWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    containerLayout->addWidget(m_infoBarWidget);
    containerLayout->addWidget(horizontal);

    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->setObjectName(QStringLiteral("verticalSplitter"));
    vertical->addWidget(container);
    m_bottomPane = workbench ? workbench->modeExtensionWidgetHolderBottom(ModeId) : nullptr;
    if (m_bottomPane)
        vertical->addWidget(m_bottomPane);
    setCentralWidget(vertical);

    m_initialized = true;
    refreshJenkinsHostAddress();
    // A job asked for before the page existed is shown now.
    if (m_pendingUrl.isValid()) {
        load(m_pendingUrl);
        m_pendingUrl = QUrl();
    }
}

bool JenkinsMode::isInitialized() const
{
    return m_initialized;
}

QUrl JenkinsMode::shownUrl() const
{
    return m_shownUrl;
}

QComboBox* JenkinsMode::profileBox() const
{
    return m_profileBox;
}

QWidget* JenkinsMode::browser() const
{
    return m_browser;
}

Marrowkit::InfoBar* JenkinsMode::infoBar() const
{
    return m_infoBar;
}

void JenkinsMode::setInfoBarVisible(bool visible)
{
    if (m_infoBarWidget)
        m_infoBarWidget->setVisible(visible);
}

bool JenkinsMode::isInfoBarVisible() const
{
    return m_infoBarWidget && !m_infoBarWidget->isHidden();
}

void JenkinsMode::hideInfoBar()
{
    setInfoBarVisible(false);
}

QString JenkinsMode::generateInfoBarEntryId()
{
    return QStringLiteral("id_%1").arg(m_entryCounter++);
}

void JenkinsMode::load(const QUrl& url)
{
    m_shownUrl = url;
    if (!m_browser)
        return;
    if (m_browser->metaObject()->indexOfMethod("loadUrl(QUrl)") >= 0) {
        QMetaObject::invokeMethod(m_browser, "loadUrl", Q_ARG(QUrl, url));
    } else if (auto* text = m_browser->findChild<QTextBrowser*>(QStringLiteral("pageText"))) {
        text->setPlainText(url.toDisplayString(QUrl::RemoveUserInfo));
    }
}

void JenkinsMode::refreshJenkinsHostAddress()
{
    if (!m_initialized)
        return;
    const QString host = JenkinsManager::instance()->jenkinsUrlString(QString()).trimmed();
    if (!host.isEmpty()) {
        load(QUrl(host));
        if (!m_entryId.isEmpty())
            m_infoBar->removeInfo(m_entryId);
        m_entryId.clear();
        setInfoBarVisible(false);
        return;
    }
    if (m_entryId.isEmpty()) {
        m_entryId = generateInfoBarEntryId();
        Marrowkit::InfoBarEntry entry(
            m_entryId,
            tr("No Jenkins host has been configured yet. Click \"Configure\" to set up your Jenkins host address."));
        entry.setCustomButtonInfo(tr("Configure"), this, SLOT(showJenkinsSettings()));
        entry.setCancelButtonInfo(this, SLOT(hideInfoBar()));
        m_infoBar->addInfo(entry);
        setInfoBarVisible(true);
    }
    load(jenkinsHomePage());
}

void JenkinsMode::handleActiveProfileChanged(QString profile_name)
{
    if (!m_initialized)
        return;
    load(QUrl(JenkinsManager::instance()->jenkinsUrlString(profile_name).trimmed()));
}

void JenkinsMode::handleCiUrlDisplayRequest(QString url_string)
{
    if (m_initialized)
        load(QUrl(url_string));
    else
        m_pendingUrl = m_shownUrl = QUrl(url_string);
    auto* window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (window && window->modeManager())
        window->modeManager()->setActiveMode(modeName(), false);
}

void JenkinsMode::showJenkinsSettings()
{
    TervalonCore::DesignManager::instance()->showWidgetConfigurationWidget();
    auto* config = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    if (!config)
        return;
    if (config->hasPage(QStringLiteral("Jenkins"))) {
        config->setActivePage(QStringLiteral("Jenkins"));
        config->show();
        return;
    }
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error, tr("Cannot open Jenkins settings, it is not available in your application."));
}

} // namespace Jenkins
} // namespace Plugins
