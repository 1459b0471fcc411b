#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace TestSupport {

// An HTTP server on 127.0.0.1 at a free port that stands in for a web
// service (a Jenkins server, a news feed) during a test. It answers each
// request path with the answer the test scripted for it (404 for any other
// path) and logs every request it received: method, path, query, headers
// and body. It lives on the test's thread, so a client on another thread is
// served while the test waits with the event loop running.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;  // as sent, percent-encoding kept
        QString query; // the text after "?", as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        // The decoded value of one query item ("+" stays "+").
        QString queryItem(const QString& key) const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false; // the request is taken and never answered
        int delayMs = 0;     // the answer goes out this long after the request came

        static Answer ok(const QByteArray& body, const QByteArray& content_type = "application/xml");
        static Answer withStatus(int code, const QByteArray& body = QByteArray(),
                             const QByteArray& content_type = "text/html");
        // A Jenkins-style error page: "<h1>Error</h1><p>message</p>".
        static Answer errorPage(int code, const QByteArray& message);
        static Answer redirect(const QByteArray& location, int code = 302);
        static Answer noReply();
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", and with a path (and query) appended.
    QString baseUrl() const;
    QUrl url(const QString& path_and_query = QString()) const;

    // The answer to requests of that path (without query); later calls replace it.
    void setAnswer(const QString& path, const Answer& answer);
    void setDefaultAnswer(const Answer& answer);

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    QStringList requestedPaths() const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests have arrived or the time is up.
    bool waitForRequests(int count, int timeout_msec = 10000);

signals:
    void requestReceived(const TestSupport::LoopbackHttpServer::Request& request);

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* m_server;
    QHash<QString, Answer> m_answers;
    Answer m_default;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

} // namespace TestSupport

// Answers are the rows of data-driven tests.
Q_DECLARE_METATYPE(TestSupport::LoopbackHttpServer::Answer)
