/*
 * Serves scripted HTTP answers from the event loop of the thread it lives on. accept() ties each
 * new socket to read(), which gathers bytes per socket until a request is whole, logs and
 * announces it, and passes it to answer(). The answer is looked up by path alone at that moment,
 * so it must be set before the request is whole. Nothing moves while that thread blocks without
 * running its event loop; waitForRequests() runs it.
 */
#include "loopbackhttpserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QThread>

namespace TestSupport {

namespace {

// Codes not listed still make a valid status line: 503 goes out as "HTTP/1.1 503 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Server Error";
    default: return "Status";
    }
}

} // namespace

// The first item of that name wins: in "a=1&b=x%20y", key "b" gives "x y". An item without "="
// gives a null string, just as a missing one does.
QString LoopbackHttpServer::Request::queryItem(const QString& key) const
{
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? item : item.left(equals);
        if (QUrl::fromPercentEncoding(name.toLatin1()) == key)
            return equals < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(equals + 1).toLatin1());
    }
    return QString();
}

LoopbackHttpServer::Answer LoopbackHttpServer::Answer::ok(const QByteArray& body, const QByteArray& content_type)
{
    Answer answer;
    answer.body = body;
    answer.headers.append({"Content-Type", content_type});
    return answer;
}

LoopbackHttpServer::Answer LoopbackHttpServer::Answer::withStatus(int code, const QByteArray& body,
                                                              const QByteArray& content_type)
{
    Answer answer = ok(body, content_type);
    answer.status = code;
    return answer;
}

LoopbackHttpServer::Answer LoopbackHttpServer::Answer::errorPage(int code, const QByteArray& message)
{
    return withStatus(code, "<html><head><title>Error</title></head><body><h1>Error</h1><p>" + message
                            + "</p></body></html>");
}

LoopbackHttpServer::Answer LoopbackHttpServer::Answer::redirect(const QByteArray& location, int code)
{
    Answer answer = withStatus(code);
    answer.headers.append({"Location", location});
    return answer;
}

LoopbackHttpServer::Answer LoopbackHttpServer::Answer::noReply()
{
    Answer answer;
    answer.silent = true;
    return answer;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_default(Answer::withStatus(404, "<html><body>Not Found</body></html>"))
{
    // Port 0 lets the system choose a free port, which port() and the URLs then report; when
    // listening fails, isListening() tells.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl LoopbackHttpServer::url(const QString& path_and_query) const
{
    return QUrl(baseUrl() + path_and_query);
}

void LoopbackHttpServer::setAnswer(const QString& path, const Answer& answer)
{
    m_answers.insert(path, answer);
}

void LoopbackHttpServer::setDefaultAnswer(const Answer& answer)
{
    m_default = answer;
}

QStringList LoopbackHttpServer::requestedPaths() const
{
    QStringList paths;
    // A bare "?" with nothing after it is left out, as the query is then empty.
    for (const Request& request : m_requests)
        paths.append(request.query.isEmpty() ? request.path : request.path + QLatin1Char('?') + request.query);
    return paths;
}

// Counts the whole log, so requests from before the call count too unless clearRequests() ran. A
// request is logged before its answer is sent, so a delayed answer may still be due on return.
bool LoopbackHttpServer::waitForRequests(int count, int timeout_msec)
{
    const QDeadlineTimer deadline(timeout_msec);
    while (requestCount() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning.
        QThread::msleep(2);
    }
    return requestCount() >= count;
}

void LoopbackHttpServer::accept()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // The socket is still emitting its signal here, so its deletion waits for the event
            // loop.
            socket->deleteLater();
        });
    }
}

// A request may arrive in pieces.
void LoopbackHttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (true) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // The bytes stay in the buffer, and the next readyRead parses the request again from its
        // start.
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        // value() gives an empty array for a missing part, so a malformed request line ends up
        // with an empty path rather than an index out of range.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = QString::fromLatin1(question < 0 ? target : target.left(question));
        request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        // A missing or unreadable length counts as 0, a request without a body. With the headers
        // ending at 50 and a length of 10, the request is whole at 64 bytes, the blank line taking
        // 4.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);
        // Comes before the lookup in answer(), so a directly connected slot can still script the
        // answer to this very request.
        emit requestReceived(request);
        // One request per connection: every answer closes it.
        answer(socket, request);
        return;
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const Answer answer = m_answers.value(request.path, m_default);
    // The connection stays open without a byte sent, until the client gives up.
    if (answer.silent)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    for (const auto& header : answer.headers)
        reply += header.first + ": " + header.second + "\r\n";
    reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    // Holds the finished reply by value, so a later setAnswer() does not change a delayed one.
    // disconnectFromHost() closes only after the written bytes have gone out.
    const auto send = [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    };
    // With the socket as context, the timer's call is dropped if the client leaves and the socket
    // is deleted first.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, send);
    else
        send();
}

} // namespace TestSupport
