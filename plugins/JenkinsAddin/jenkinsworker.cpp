#include "jenkinsworker.h"

#include "jenkinsmanager.h"

#include <corvexacore/xmltext.h>
#include <logging/logger.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace Plugins {
namespace Jenkins {

using Core::Interfaces::ITask;

namespace {

constexpr int kDefaultTimeout = 30000;

void log(Logging::Logger::MessageType type, const QString& message)
{
    Logging::Logger::instance()->logMessage(QString(), type, message);
}

// The text of the element the reader stands on as a document tree gives it
// (its text and character data, whitespace-only text left out); the reader
// ends on the element's end.
QString jenkinsElementText(QXmlStreamReader& reader)
{
    QString text;
    int level = 1;
    while (level > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            --level;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || !reader.isWhitespace())
                text += reader.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// The "Jenkins Urls" of a design file: the value of the first parameter of
// that name in the component's first parameter list, empty when there is
// none or the text is not a well-formed design file. Read in one streaming
// pass: after every scan each design of the repositories is read again, and
// a document tree of a large design would cost far more than its reading.
QString jenkinsUrlsOf(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    if (!reader.readNextStartElement() || reader.qualifiedName() != QLatin1String("spirit:component"))
        return QString();
    QString urls;
    bool parameters_seen = false;
    while (reader.readNextStartElement()) {
        if (parameters_seen || reader.qualifiedName() != QLatin1String("spirit:parameters")) {
            reader.skipCurrentElement();
            continue;
        }
        parameters_seen = true;
        bool found = false;
        while (reader.readNextStartElement()) {
            if (found || reader.qualifiedName() != QLatin1String("spirit:parameter")) {
                reader.skipCurrentElement();
                continue;
            }
            // The parameter's first name and first value count.
            QString name;
            QString value;
            bool named = false;
            bool valued = false;
            while (reader.readNextStartElement()) {
                if (!named && reader.qualifiedName() == QLatin1String("spirit:name")) {
                    name = jenkinsElementText(reader);
                    named = true;
                } else if (!valued && reader.qualifiedName() == QLatin1String("spirit:value")) {
                    value = jenkinsElementText(reader);
                    valued = true;
                } else {
                    reader.skipCurrentElement();
                }
            }
            if (name == QLatin1String("Jenkins Urls")) {
                urls = value;
                found = true;
            }
        }
    }
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? QString() : urls;
}

bool isHttpUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString replyBody(QNetworkReply* reply)
{
    return QString::fromUtf8(reply->readAll());
}

// The reason a reply failed, without credentials, and the plain words of a
// time-out rather than Qt's "Operation canceled".
QString replyError(QNetworkReply* reply, int timeout)
{
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return JenkinsWorker::tr("No answer from %1 within %2 seconds")
            .arg(JenkinsManager::displayUrl(reply->request().url().toString()))
            .arg(timeout / 1000.0);
    return JenkinsManager::displayUrl(reply->errorString());
}

} // namespace

JenkinsWorker::JenkinsWorker(QObject* parent)
    : QObject(parent)
    , m_timeout(kDefaultTimeout)
{
}

// Replies still in flight are dropped without reaching the handlers.
JenkinsWorker::~JenkinsWorker()
{
    if (m_network) {
        disconnect(m_network, nullptr, this, nullptr);
        delete m_network;
    }
}

QString JenkinsWorker::requestMarker()
{
    return QStringLiteral("com.tervalon.jenkins");
}

void JenkinsWorker::setRequestTimeout(int msec)
{
    m_timeout = msec;
}

int JenkinsWorker::requestTimeout() const
{
    return m_timeout;
}

QNetworkAccessManager* JenkinsWorker::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &JenkinsWorker::healthReplyFinished);
        connect(m_network, &QNetworkAccessManager::finished, this, &JenkinsWorker::createNewJobRequestReplyFinished);
    }
    return m_network;
}

QNetworkRequest JenkinsWorker::request(const QUrl& url, const QByteArray& content_type) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::User, requestMarker());
    request.setHeader(QNetworkRequest::ContentTypeHeader, content_type);
    request.setTransferTimeout(m_timeout);
    return request;
}

QUrl JenkinsWorker::createItemUrl(const QString& host, const QString& job_name)
{
    QUrl url(host.trimmed());
    if (!isHttpUrl(url))
        return QUrl();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("createItem"));
    // Every character a query could read as a delimiter ("&", "#", "+",
    // "=", blanks) is encoded, so the name can neither break nor extend it.
    url.setQuery(QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(job_name)), QUrl::StrictMode);
    return url;
}

QStringList JenkinsWorker::splitJobUrls(const QString& jenkins_urls)
{
    QStringList urls;
    for (QString part : jenkins_urls.split(QLatin1Char(';'))) {
        part = part.trimmed();
        while (part.endsWith(QLatin1Char('/')))
            part.chop(1);
        if (!part.isEmpty())
            urls.append(part);
    }
    return urls;
}

void JenkinsWorker::failJob(const QString& design_id, const QString& job_name, const QString& message)
{
    emit responseCreateNewJobRequest(design_id, job_name, ITask::TaskFailed, message);
}

// The document is posted from memory: parallel jobs never share a file and
// nothing is left behind in a design's folders.
void JenkinsWorker::createNewJobRequest(QString design_id, QString job_name, QString jenkins_profile,
                                        QString config_xml_file_data)
{
    const JenkinsManager* manager = JenkinsManager::instance();
    const QString profile = jenkins_profile.isEmpty() ? manager->activeProfile() : jenkins_profile;
    const QString host = manager->jenkinsUrlString(profile);
    if (host.trimmed().isEmpty()) {
        failJob(design_id, job_name, tr("No Jenkins host address is set in profile %1.").arg(profile));
        return;
    }
    const QUrl url = createItemUrl(host, job_name);
    if (!url.isValid()) {
        failJob(design_id, job_name,
                tr("The Jenkins host address of profile %1 is not an http or https address: %2")
                    .arg(profile, JenkinsManager::displayUrl(host)));
        return;
    }
    QNetworkRequest post = request(url, "application/xml");
    // A redirect of a job creation means the job was not created (a login
    // page, another server): it is reported, never followed.
    post.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network()->post(post, config_xml_file_data.toUtf8());
    m_pendingJobRequests.insert(reply, {design_id, job_name});
}

void JenkinsWorker::createNewJobRequestReplyFinished(QNetworkReply* reply)
{
    if (!reply || !m_pendingJobRequests.contains(reply))
        return;
    const JobRequest job = m_pendingJobRequests.take(reply);
    reply->deleteLater();
    const QString body = replyBody(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        const QString error = replyError(reply, m_timeout);
        emit responseCreateNewJobRequest(job.designId, job.jobName, ITask::TaskFailed, body.isEmpty() ? error : body);
        log(Logging::Logger::Error, QStringLiteral("Jenkins: ") + error);
        return;
    }
    if (status < 200 || status > 299) {
        const QString target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().toString();
        const QString error = target.isEmpty()
            ? tr("Jenkins answered with HTTP status %1; the job was not created.").arg(status)
            : tr("Jenkins redirected the request to %1 (HTTP status %2); the job was not created.")
                  .arg(JenkinsManager::displayUrl(target))
                  .arg(status);
        emit responseCreateNewJobRequest(job.designId, job.jobName, ITask::TaskFailed,
                                         body.isEmpty() ? error : error + QLatin1Char('\n') + body);
        log(Logging::Logger::Error, QStringLiteral("Jenkins: ") + error);
        return;
    }
    emit responseCreateNewJobRequest(job.designId, job.jobName, ITask::TaskSuccessful, body);
}

void JenkinsWorker::requestRepositoryItemJenkinsID(QString repo_design_file)
{
    QByteArray bytes;
    if (!Core::XmlText::readFile(repo_design_file, &bytes))
        return;
    const QString value = jenkinsUrlsOf(bytes);
    if (!value.isEmpty())
        emit responseRepositoryItemJenkinsID(repo_design_file, value);
}

// A new cycle forgets whatever an earlier cycle of the same design file
// still waits for: its late answers are recognised by their cycle and
// dropped.
void JenkinsWorker::requestRepositoryItemHealth(QString repo_design_file, QString jenkins_urls)
{
    if (repo_design_file.isEmpty() || jenkins_urls.isEmpty())
        return;
    HealthCycle cycle;
    cycle.id = ++m_lastCycle;
    QList<JenkinsRequest> requests;
    for (const QString& job : splitJobUrls(jenkins_urls)) {
        const QUrl url(job + QStringLiteral("/lastBuild/api/xml"));
        if (!isHttpUrl(url)) {
            log(Logging::Logger::Warning,
                tr("Jenkins: %1 in the design file %2 is not an http or https job address; it is left out.")
                    .arg(JenkinsManager::displayUrl(job), repo_design_file));
            continue;
        }
        requests.append({repo_design_file, job, url.toString()});
    }
    m_healthCycles.remove(repo_design_file);
    if (requests.isEmpty())
        return;
    cycle.expected = int(requests.size());
    m_healthCycles.insert(repo_design_file, cycle);
    for (int order = 0; order < requests.size(); ++order) {
        const JenkinsRequest& pending = requests.at(order);
        QNetworkReply* reply = network()->get(request(QUrl(pending.jenkinsUrl), "text/xml"));
        m_healthRequests.insert(reply, {pending, cycle.id, order});
    }
}

void JenkinsWorker::healthReplyFinished(QNetworkReply* reply)
{
    if (!reply || !m_healthRequests.contains(reply))
        return;
    const HealthRequest pending = m_healthRequests.take(reply);
    reply->deleteLater();
    HealthAnswer answer;
    static_cast<JenkinsRequest&>(answer.response) = pending.request;
    if (reply->error() != QNetworkReply::NoError) {
        answer.error = replyError(reply, m_timeout);
        if (answer.error.endsWith(QLatin1String("Not Found"), Qt::CaseInsensitive))
            log(Logging::Logger::Error,
                tr("Jenkins: %1. This might be because no builds have been run for this job.").arg(answer.error));
        else
            log(Logging::Logger::Error, QStringLiteral("Jenkins: ") + answer.error);
    } else {
        answer.response.responseData = replyBody(reply);
    }
    countHealthAnswer(pending, answer);
}

void JenkinsWorker::countHealthAnswer(const HealthRequest& pending, const HealthAnswer& answer)
{
    const QString file = pending.request.repositoryDesignFile;
    auto cycle = m_healthCycles.find(file);
    if (cycle == m_healthCycles.end() || cycle->id != pending.cycle)
        return; // an answer of a cycle that a newer one replaced
    // Kept in the order of the design file's jobs, whichever answers first.
    HealthAnswer placed = answer;
    placed.order = pending.order;
    const auto at = std::upper_bound(cycle->answers.begin(), cycle->answers.end(), placed.order,
                                     [](int order, const HealthAnswer& other) { return order < other.order; });
    cycle->answers.insert(at, placed);
    if (cycle->answers.size() < cycle->expected)
        return;
    const HealthCycle done = *cycle;
    m_healthCycles.erase(cycle);
    evaluateHealth(file, done);
}

// The health is the share of answers whose last build succeeded; errors,
// answers that cannot be read and other results count as answered without
// success.
void JenkinsWorker::evaluateHealth(const QString& repo_design_file, const HealthCycle& cycle)
{
    QString tooltip = tr("Health calculated from the feedback received for the following Jenkins job(s):<br>");
    double sum = 0.0;
    int number = 0;
    QStringList urls;
    for (const HealthAnswer& answer : cycle.answers) {
        const JenkinsResponse& response = answer.response;
        urls.append(JenkinsManager::displayUrl(response.jenkinsId));
        const QString shown = JenkinsManager::displayUrl(response.jenkinsUrl).toHtmlEscaped();
        if (!answer.error.isEmpty()) {
            ++number;
            tooltip += QStringLiteral("<br><font color=\"red\">%2. %1: %3</font>")
                           .arg(shown)
                           .arg(number)
                           .arg(answer.error.toHtmlEscaped());
            continue;
        }
        const JenkinsBuildParameters build(response.responseData);
        if (!build.valid) {
            log(Logging::Logger::Warning,
                tr("Jenkins: Received build status response that could not be parsed by JenkinsBuildParameters: %1")
                    .arg(response.printSummary()));
            continue;
        }
        ++number;
        if (build.result == QLatin1String("SUCCESS")) {
            sum += 100;
            tooltip += QStringLiteral("<br><font color=\"green\">%2. %1</font>").arg(shown).arg(number);
        } else if (build.result == QLatin1String("FAILURE")) {
            tooltip += QStringLiteral("<br><font color=\"red\">%2. %1</font>").arg(shown).arg(number);
        } else {
            tooltip += QStringLiteral("<br>%2. %1").arg(shown).arg(number);
        }
    }
    const int health = int(sum / cycle.answers.size());
    emit responseRepositoryItemHealth(repo_design_file, urls, QString::number(health), tooltip);
}

} // namespace Jenkins
} // namespace Plugins
