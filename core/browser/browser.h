#pragma once

#include "tervalonbrowser_global.h"

#include <QUrl>
#include <QWidget>

class QAuthenticator;

namespace TervalonCore {

// The workbench's web page viewer: a navigation bar (Back, Forward, Reload,
// find, the address line and an optional widget of the caller's), a find box
// and the web view. Plug-ins and Java stay off for every page it shows.
//
// Plug-ins that show pages do not link this library (that would load the web
// engine into every program that loads them, the Tcl shell too): they create
// the viewer by its registered type name, "TervalonCore::Browser*", through
// its invokable constructor and call loadUrl by name. The type is registered
// when the library is loaded, so only programs that link it can create one.
class TERVALONBROWSER_EXPORT Browser : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE Browser(const QUrl& url, QWidget* extraWidget = nullptr, QWidget* parent = nullptr);
    ~Browser() override;

    // A user name and password in the address are kept for its server and
    // never shown or logged.
    Q_INVOKABLE void loadUrl(const QUrl& url);
    // The address of the page shown, without user name and password.
    QUrl shownUrl() const;

signals:
    // The user entered an address and pressed Return; the load has started.
    // The address comes without user name and password.
    void newUrlEntered(const QUrl& url);

private slots:
    void handle_loadUrl();
    void handle_urlChanged(const QUrl& url);
    void handle_finished(bool ok);
    void showSearchBox();
    void handleSearchStringChanged(const QString& search_string);
    void handleSearchOptionsChanged();
    void handleSearchForward();
    void handleSearchBackwards();
    void handleSearchClose();
    void handleLoadProgress(int value);
    void handleAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator);

private:
    struct Private;
    void buildNavigationBar();
    void connectFindBox();

    Private* d;
};

} // namespace TervalonCore
