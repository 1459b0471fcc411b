#pragma once

#include <QString>

namespace Plugins {
namespace Jenkins {

// What one build status request was sent for.
struct JenkinsRequest
{
    QString repositoryDesignFile;
    QString jenkinsId;  // the job URL as the design's "Jenkins Urls" gives it
    QString jenkinsUrl; // the request URL: the job URL and "/lastBuild/api/xml"
};

// A build status request with the text of its answer.
struct JenkinsResponse : JenkinsRequest
{
    QString responseData;

    // The four fields, labelled, as rich text for a log message; addresses
    // are shown without user name and password.
    QString printSummary() const;
};

// A Jenkins last-build document ("<job>/lastBuild/api/xml") read into typed
// fields. Only direct children of the root count (and the short description
// of an action's cause); an element given twice takes its last value.
class JenkinsBuildParameters
{
public:
    explicit JenkinsBuildParameters(const QString& reply_text);

    QString shortDescription;
    bool building = false;
    int duration = 0;
    int estimatedDuration = 0;
    QString fullDisplayName;
    QString id;
    bool keepLog = false;
    int number = 0;
    QString result;
    QString timestamp;
    QString url;
    bool valid = false;
};

} // namespace Jenkins
} // namespace Plugins
