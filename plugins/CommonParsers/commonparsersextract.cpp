#include "commonparsers.h"

#include <corvexacore/itask.h>
#include <corvexacore/xmltext.h>

#include <QFile>
#include <QFileInfo>

// Reading a design's identity from its design file (or from any IP-XACT
// component) without creating, opening or locking the design.

namespace Plugins {

namespace {

using Core::Interfaces::ITask;
using TervalonCore::DesignIdParameters;

// Calls store(name, value) for every "spirit:parameter" child of parameters
// that has a "spirit:name" and a "spirit:value", in document order.
template<typename Store>
void forEachParameter(const QDomElement& parameters, Store store)
{
    for (QDomElement parameter = parameters.firstChildElement(); !parameter.isNull();
         parameter = parameter.nextSiblingElement()) {
        if (parameter.tagName() != QLatin1String("spirit:parameter"))
            continue;
        const QDomElement name = parameter.firstChildElement(QStringLiteral("spirit:name"));
        const QDomElement value = parameter.firstChildElement(QStringLiteral("spirit:value"));
        if (!name.isNull() && !value.isNull())
            store(name.text(), value.text());
    }
}

void readComponentParameters(const QDomElement& root, DesignIdParameters* parameters)
{
    forEachParameter(root.firstChildElement(QStringLiteral("spirit:parameters")),
                     [parameters](const QString& name, const QString& value) {
                         if (name == QLatin1String("Maintainer"))
                             parameters->maintainer = value;
                         else if (name == QLatin1String("Project"))
                             parameters->project = value;
                         else if (name == QLatin1String("Development Stage"))
                             parameters->developmentStage = value;
                     });
}

void readExtensionParameters(const QDomElement& root, DesignIdParameters* parameters)
{
    const QDomElement list = root.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"))
                                 .firstChildElement(QStringLiteral("spirit:parameters"));
    forEachParameter(list, [parameters](const QString& name, const QString& value) {
        if (name == QLatin1String("DesignType"))
            parameters->designTypeName = value;
        else if (name == QLatin1String("DatabaseId"))
            parameters->designStructureID = value;
        else if (name == QLatin1String("DevelopmentStage"))
            parameters->developmentStage = value;
    });
}

} // namespace

DesignIdParameters CommonParsers::extractDesignParametersFromFile(const QString& file_path, ITask* task) const
{
    const QFileInfo info(file_path);
    if (!info.exists())
        return DesignIdParameters();
    if (!isDesignFileName(info.fileName()) && !isIpXactFileName(info.fileName()))
        return DesignIdParameters();

    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        ITask::logMessageToTask(tr("Cannot open file for design parameter inspection: ") + file_path, task,
                                Logging::Logger::Info);
        return DesignIdParameters();
    }
    QDomDocument doc(QStringLiteral("component"));
    QString error;
    int line = 0;
    int column = 0;
    const bool parsed = Core::XmlText::parse(&doc, &file, &error, &line, &column);
    file.close();
    if (!parsed) {
        ITask::logMessageToTask(tr("The input file \"") + file_path
                                    + tr("\" could not be parsed by QDomDocument. Error on line %1 column %2: %3")
                                          .arg(line)
                                          .arg(column)
                                          .arg(error),
                                task, Logging::Logger::Warning);
        return DesignIdParameters();
    }

    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("spirit:component"))
        return DesignIdParameters();
    const QDomElement vendor = root.firstChildElement(QStringLiteral("spirit:vendor"));
    const QDomElement library = root.firstChildElement(QStringLiteral("spirit:library"));
    const QDomElement name = root.firstChildElement(QStringLiteral("spirit:name"));
    const QDomElement version = root.firstChildElement(QStringLiteral("spirit:version"));
    if (vendor.isNull() || library.isNull() || name.isNull() || version.isNull()) {
        ITask::logMessageToTask(tr("Inspected file \"") + file_path
                                    + tr("\", but it did not contain a recognizable VLNV tag."),
                                task, Logging::Logger::Info);
        return DesignIdParameters();
    }
    ITask::logMessageToTask(tr("Successfully found VLNV tag in file \"") + file_path + QStringLiteral("\"."), task,
                            Logging::Logger::Info);

    DesignIdParameters parameters;
    parameters.designFilePath = file_path;
    parameters.workingFolderPath = info.path();
    parameters.vendor = vendor.text();
    parameters.library = library.text();
    parameters.name = name.text();
    parameters.version = version.text();
    parameters.description = root.firstChildElement(QStringLiteral("spirit:description")).text();
    readComponentParameters(root, &parameters);
    readExtensionParameters(root, &parameters);
    return parameters;
}

} // namespace Plugins
