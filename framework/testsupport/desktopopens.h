#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace TestSupport {

// What the program hands to the desktop to open, whichever road it takes: a
// URL given to QDesktopServices, or a path given to the desktop's opener
// (xdg-open), which this replaces on PATH by a stand-in that logs it. The
// opener runs detached, so its paths arrive a moment later: compare with
// QTRY_COMPARE. Whether the machine has an opener of its own changes nothing.
class DesktopOpens : public QObject
{
    Q_OBJECT

public:
    DesktopOpens();
    ~DesktopOpens() override;

    // The local paths opened so far: those given to QDesktopServices, then
    // those given to the opener, each in the order they came.
    QStringList paths() const;
    // The same, sorted, for roads whose order against each other is open.
    QStringList sortedPaths() const;
    void clear();

public slots:
    void open(const QUrl& url);

private:
    QStringList m_urls;
    QString m_log;
};

} // namespace TestSupport
