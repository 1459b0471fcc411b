#pragma once

#include "tervalonbrowser_global.h"

#include <QUrl>
#include <QWidget>

namespace TervalonCore {

// The workbench's web page viewer: a navigation bar (Back, Forward, Reload,
// find, the address line and an optional widget of the caller's), a find box
// and the web view. Plug-ins and Java stay off for every page it shows.
class TERVALONBROWSER_EXPORT Browser : public QWidget
{
    Q_OBJECT

public:
    Browser(const QUrl& url, QWidget* extraWidget = nullptr, QWidget* parent = nullptr);
    ~Browser() override;

    void loadUrl(const QUrl& url);

signals:
    // The user entered an address and pressed Return; the load has started.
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

private:
    struct Private;
    void buildNavigationBar();
    void connectFindBox();

    Private* d;
};

} // namespace TervalonCore
