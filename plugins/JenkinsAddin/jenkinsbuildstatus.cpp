#include "jenkinsbuildstatus.h"

#include "jenkinsmanager.h"

#include <corvexacore/xmltext.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QStringList>

namespace Plugins {
namespace Jenkins {

QString JenkinsResponse::printSummary() const
{
    return QStringList{QStringLiteral("Jenkins Response Summary:"), QString(),
                       QStringLiteral("<b>Repository design file id:</b> ") + repositoryDesignFile,
                       QStringLiteral("<b>Jenkins id:</b> ") + JenkinsManager::displayUrl(jenkinsId),
                       QStringLiteral("<b>Jenkins url:</b> ") + JenkinsManager::displayUrl(jenkinsUrl),
                       QStringLiteral("<b>Response data:</b> ") + responseData}
        .join(QStringLiteral("<br>"));
}

namespace {

int toNumber(const QDomElement& element)
{
    bool ok = false;
    const int value = element.text().toInt(&ok);
    return ok ? value : 0;
}

bool toFlag(const QDomElement& element)
{
    return element.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

JenkinsBuildParameters::JenkinsBuildParameters(const QString& reply_text)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!Core::XmlText::parse(&document, reply_text, &error, &line, &column)) {
        qDebug().noquote() << QCoreApplication::translate("Plugins::Jenkins::JenkinsBuildParameters",
                                                          "Jenkins output could not be parsed by QDomDocument. Error on "
                                                          "line %1 column %2: %3. The status information could not be "
                                                          "parsed.")
                                  .arg(line)
                                  .arg(column)
                                  .arg(error);
        return;
    }
    valid = true;
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QString name = element.tagName();
        if (name == QLatin1String("action")) {
            const QDomElement description =
                element.firstChildElement(QStringLiteral("cause")).firstChildElement(QStringLiteral("shortDescription"));
            if (!description.isNull())
                shortDescription = description.text();
        } else if (name == QLatin1String("building")) {
            building = toFlag(element);
        } else if (name == QLatin1String("duration")) {
            duration = toNumber(element);
        } else if (name == QLatin1String("estimatedDuration")) {
            estimatedDuration = toNumber(element);
        } else if (name == QLatin1String("fullDisplayName")) {
            fullDisplayName = element.text();
        } else if (name == QLatin1String("id")) {
            id = element.text();
        } else if (name == QLatin1String("keepLog")) {
            keepLog = toFlag(element);
        } else if (name == QLatin1String("number")) {
            number = toNumber(element);
        } else if (name == QLatin1String("result")) {
            result = element.text();
        } else if (name == QLatin1String("timestamp")) {
            timestamp = element.text();
        } else if (name == QLatin1String("url")) {
            url = element.text();
        }
    }
}

} // namespace Jenkins
} // namespace Plugins
