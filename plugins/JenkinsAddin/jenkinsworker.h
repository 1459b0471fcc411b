#pragma once

#include "jenkinsbuildstatus.h"

#include <corvexacore/itask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace Plugins {
namespace Jenkins {

// Does all talking to Jenkins servers, on a thread of its own (see
// JenkinsWorkerThread): creates jobs from their config.xml, reads the job
// URLs a design file declares, and fetches the last build of each job to
// turn the answers into one health figure. Requests come in as queued
// invocations by member name, results go out as signals.
//
// Every reply is matched by the reply object itself, so a redirected reply,
// two requests of one URL or a late answer of an earlier cycle are each
// accounted for exactly once. A request that gets no answer ends after the
// request time-out as an error.
class JenkinsWorker : public QObject
{
    Q_OBJECT

public:
    explicit JenkinsWorker(QObject* parent = nullptr);
    ~JenkinsWorker() override;

    // The text every request carries in its first user attribute.
    static QString requestMarker();
    // How long a request may wait for its answer; safe to call from any thread.
    void setRequestTimeout(int msec);
    int requestTimeout() const;
    // The URL of a job creation: the server address, "/createItem" and the
    // job name percent-encoded as the one "name" query item; invalid when
    // the address is no http or https address.
    static QUrl createItemUrl(const QString& host, const QString& job_name);
    // The job URLs of a "Jenkins Urls" text: split at ";", trimmed, without
    // empty parts and without a trailing "/".
    static QStringList splitJobUrls(const QString& jenkins_urls);

public slots:
    void createNewJobRequest(QString design_id, QString job_name, QString jenkins_profile,
                             QString config_xml_file_data);
    void requestRepositoryItemJenkinsID(QString repo_design_file);
    void requestRepositoryItemHealth(QString repo_design_file, QString jenkins_urls);

signals:
    void responseCreateNewJobRequest(QString design_name, QString job_name,
                                     Core::Interfaces::ITask::TaskResult result, QString response_string);
    void responseRepositoryItemJenkinsID(QString repo_design_file, QString jenkins_urls);
    void responseRepositoryItemHealth(QString repo_design_file, QStringList jenkins_urls, QString health,
                                      QString health_tooltip);

private slots:
    void createNewJobRequestReplyFinished(QNetworkReply* reply);
    void healthReplyFinished(QNetworkReply* reply);

private:
    struct JobRequest
    {
        QString designId;
        QString jobName;
    };
    struct HealthRequest
    {
        JenkinsRequest request;
        int cycle = 0;
        int order = 0; // the job's place among the design file's jobs
    };
    struct HealthAnswer
    {
        JenkinsResponse response;
        QString error; // empty for an answer without error
        int order = 0;
    };
    // One health cycle of a design file: its requests in order and the
    // answers counted so far.
    struct HealthCycle
    {
        int id = 0;
        int expected = 0;
        QList<HealthAnswer> answers;
    };

    QNetworkAccessManager* network();
    QNetworkRequest request(const QUrl& url, const QByteArray& content_type) const;
    void failJob(const QString& design_id, const QString& job_name, const QString& message);
    void countHealthAnswer(const HealthRequest& pending, const HealthAnswer& answer);
    void evaluateHealth(const QString& repo_design_file, const HealthCycle& cycle);

    QNetworkAccessManager* m_network = nullptr;
    QHash<QNetworkReply*, JobRequest> m_pendingJobRequests;
    QHash<QNetworkReply*, HealthRequest> m_healthRequests;
    QHash<QString, HealthCycle> m_healthCycles;
    int m_lastCycle = 0;
    std::atomic<int> m_timeout;
};

} // namespace Jenkins
} // namespace Plugins
