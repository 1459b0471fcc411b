#include "browser.h"

#include <corvexagui/searchboxwidget.h>
#include <logging/logger.h>

#include <QAuthenticator>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace TervalonCore {

struct Browser::Private
{
    QWebEngineView* view = nullptr;
    QPushButton* findButton = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QPushButton* reloadButton = nullptr;
    QWidget* navigationBar = nullptr;
    QLineEdit* addressLine = nullptr;
    CoreGui::SearchBoxWidget* findBox = nullptr;
    QString errorPage;
    QWidget* extraWidget = nullptr;
    bool progressConnected = false;
    // User name and password per server ("scheme://host:port"), taken from
    // addresses given to loadUrl; they never reach the view's address.
    QHash<QString, QPair<QString, QString>> credentials;
    // Servers whose challenge was answered during the current load: a
    // second challenge means the credentials were refused.
    QStringList answered;
};

namespace {

// Plug-ins and Java run foreign code in the workbench's process; a page
// shown here never needs them. Set per page so other web views keep theirs.
void switchOffPlugins(QWebEngineView* view)
{
    view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

QString serverOf(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded)
        .toLower();
}

// Plug-ins find the viewer by this name (see the class comment).
const int browserTypeId = qRegisterMetaType<Browser*>("TervalonCore::Browser*");

} // namespace

Browser::Browser(const QUrl& url, QWidget* extraWidget, QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    d->extraWidget = extraWidget;
    d->backButton = new QToolButton;
    d->forwardButton = new QToolButton;
    d->reloadButton = new QPushButton;
    d->navigationBar = new QWidget;
    d->addressLine = new QLineEdit;
    d->view = new QWebEngineView;
    d->backButton->setObjectName(QStringLiteral("backButton"));
    d->forwardButton->setObjectName(QStringLiteral("forwardButton"));
    d->reloadButton->setObjectName(QStringLiteral("reloadButton"));
    d->navigationBar->setObjectName(QStringLiteral("navigationBar"));
    d->addressLine->setObjectName(QStringLiteral("addressLine"));
    d->view->setObjectName(QStringLiteral("webView"));

    QNetworkProxyFactory::setUseSystemConfiguration(true);
    switchOffPlugins(d->view);
    d->view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    loadUrl(url);

    d->backButton->setText(tr("Back"));
    d->backButton->setArrowType(Qt::LeftArrow);
    d->backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->forwardButton->setText(tr("Forward"));
    d->forwardButton->setArrowType(Qt::RightArrow);
    d->forwardButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->reloadButton->setText(tr("Reload"));
    d->reloadButton->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));

    connectFindBox();
    buildNavigationBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->navigationBar);
    layout->addWidget(d->findBox);
    layout->addWidget(d->view);

    connect(d->backButton, &QToolButton::clicked, d->view, &QWebEngineView::back);
    connect(d->forwardButton, &QToolButton::clicked, d->view, &QWebEngineView::forward);
    connect(d->reloadButton, &QPushButton::clicked, d->view, &QWebEngineView::reload);
    connect(d->addressLine, &QLineEdit::returnPressed, this, &Browser::handle_loadUrl);
    connect(d->view, &QWebEngineView::urlChanged, this, &Browser::handle_urlChanged);
    connect(d->view, &QWebEngineView::loadFinished, this, &Browser::handle_finished);
    connect(d->view, &QWebEngineView::loadStarted, this, [this] { d->answered.clear(); });
    connect(d->view->page(), &QWebEnginePage::authenticationRequired, this, &Browser::handleAuthenticationRequired);

    d->view->show();
    d->errorPage = QStringLiteral(
        "<html><body><h1>Error, could not load the page you requested.</h1></body></html>");
}

Browser::~Browser()
{
    delete d;
}

void Browser::connectFindBox()
{
    d->findBox = new CoreGui::SearchBoxWidget(CoreGui::SearchBoxWidget::CaseSensitive,
                                              CoreGui::SearchBoxWidget::SearchOnly, 7);
    d->findBox->setObjectName(QStringLiteral("findBox"));
    connect(d->findBox, &CoreGui::SearchBoxWidget::btnClose_clicked, this, &Browser::handleSearchClose);
    connect(d->findBox, &CoreGui::SearchBoxWidget::btnFindNext_clicked, this,
            &Browser::handleSearchForward);
    connect(d->findBox, &CoreGui::SearchBoxWidget::btnFindPrevious_clicked, this,
            &Browser::handleSearchBackwards);
    d->findBox->hide();

    d->findButton = new QPushButton;
    d->findButton->setObjectName(QStringLiteral("findButton"));
    d->findButton->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/find_16x16.png")));
    connect(d->findButton, &QPushButton::clicked, this, &Browser::showSearchBox);
    connect(d->findBox, &CoreGui::SearchBoxWidget::searchStringChanged, this,
            &Browser::handleSearchStringChanged);
    connect(d->findBox, &CoreGui::SearchBoxWidget::searchOptionsChanged, this,
            &Browser::handleSearchOptionsChanged);
}

void Browser::buildNavigationBar()
{
    auto* layout = new QHBoxLayout(d->navigationBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->backButton);
    layout->addWidget(d->forwardButton);
    layout->addWidget(d->reloadButton);
    layout->addWidget(d->findButton);
    layout->addWidget(d->addressLine);
    if (d->extraWidget)
        layout->addWidget(d->extraWidget);
    d->navigationBar->setFixedHeight(25);
}

// An address with a user name and password loads without them: they are
// kept for the server, sent with the request and given when the server asks
// for them, so that they show neither in the address line nor in the log.
void Browser::loadUrl(const QUrl& url)
{
    // Creators start on an empty address and load the real one afterwards.
    if (url.isEmpty())
        return;
    const QString server = serverOf(url);
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        d->credentials.insert(server, {url.userName(), url.password()});
    QWebEngineHttpRequest request(url.adjusted(QUrl::RemoveUserInfo));
    const auto known = d->credentials.constFind(server);
    if (known != d->credentials.constEnd()) {
        const QByteArray pair = (known->first + QLatin1Char(':') + known->second).toUtf8();
        request.setHeader("Authorization", "Basic " + pair.toBase64());
    }
    d->view->load(request);
}

QUrl Browser::shownUrl() const
{
    return d->view->url().adjusted(QUrl::RemoveUserInfo);
}

void Browser::handleAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator)
{
    const QString server = serverOf(url);
    const auto known = d->credentials.constFind(server);
    if (known == d->credentials.constEnd() || d->answered.contains(server)) {
        // Left unanswered, the web engine cancels the request.
        *authenticator = QAuthenticator();
        return;
    }
    d->answered.append(server);
    authenticator->setUser(known->first);
    authenticator->setPassword(known->second);
}

void Browser::handle_loadUrl()
{
    if (!d->progressConnected) {
        connect(d->view, &QWebEngineView::loadProgress, this, &Browser::handleLoadProgress);
        d->progressConnected = true;
    }
    const QUrl typed(d->addressLine->text());
    const QUrl url = typed.adjusted(QUrl::RemoveUserInfo);
    d->addressLine->setText(url.toString());
    d->navigationBar->setEnabled(false);
    loadUrl(typed);
    // The web engine loads secure pages itself, so every scheme is reported.
    emit newUrlEntered(url);
}

void Browser::handleLoadProgress(int value)
{
    const QUrl url = d->view->url().adjusted(QUrl::RemoveUserInfo);
    if (value <= 99 && url.scheme() == QLatin1String("http")) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Info,
            tr("Loading page at ") + url.toString() + QStringLiteral(": ") + QString::number(value)
                + QLatin1Char('%'));
    }
}

void Browser::handle_finished(bool)
{
    d->navigationBar->setEnabled(true);
}

void Browser::handle_urlChanged(const QUrl& url)
{
    d->addressLine->setText(url.toString(QUrl::RemoveUserInfo));
}

void Browser::showSearchBox()
{
    d->findBox->setEditorFocus(true);
    d->findBox->setVisible(!d->findBox->isVisible());
}

void Browser::handleSearchStringChanged(const QString& search_string)
{
    QWebEnginePage::FindFlags flags;
    if (d->findBox->caseSensitive())
        flags |= QWebEnginePage::FindCaseSensitively;
    d->view->findText(search_string, flags);
}

void Browser::handleSearchOptionsChanged()
{
    d->view->findText(QString());
    handleSearchStringChanged(d->findBox->currentSearchString());
}

void Browser::handleSearchForward()
{
    handleSearchStringChanged(d->findBox->currentSearchString());
}

void Browser::handleSearchBackwards()
{
    QWebEnginePage::FindFlags flags = QWebEnginePage::FindBackward;
    if (d->findBox->caseSensitive())
        flags |= QWebEnginePage::FindCaseSensitively;
    d->view->findText(d->findBox->currentSearchString(), flags);
}

void Browser::handleSearchClose()
{
    d->findBox->hide();
    d->view->findText(QString());
}

} // namespace TervalonCore
