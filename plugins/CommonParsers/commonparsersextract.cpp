#include "commonparsers.h"

#include <designs/designfilereader.h>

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

// The identity the document (whole, or its parts that tell it) holds, said
// to the task as the extraction says it.
DesignIdParameters identityOfDocument(const QDomDocument& doc, const QString& file_path, const QFileInfo& info,
                                      ITask* task)
{
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("spirit:component"))
        return DesignIdParameters();
    const QDomElement vendor = root.firstChildElement(QStringLiteral("spirit:vendor"));
    const QDomElement library = root.firstChildElement(QStringLiteral("spirit:library"));
    const QDomElement name = root.firstChildElement(QStringLiteral("spirit:name"));
    const QDomElement version = root.firstChildElement(QStringLiteral("spirit:version"));
    if (vendor.isNull() || library.isNull() || name.isNull() || version.isNull()) {
        ITask::logMessageToTask(CommonParsers::tr("Inspected file \"") + file_path
                                    + CommonParsers::tr("\", but it did not contain a recognizable VLNV tag."),
                                task, Logging::Logger::Info);
        return DesignIdParameters();
    }
    ITask::logMessageToTask(CommonParsers::tr("Successfully found VLNV tag in file \"") + file_path
                                + QStringLiteral("\"."),
                            task, Logging::Logger::Info);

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

// The children of a component that tell its identity; a design's file lists
// and everything else are only read past.
const QStringList& identityParts()
{
    static const QStringList parts{QStringLiteral("spirit:vendor"),      QStringLiteral("spirit:library"),
                                   QStringLiteral("spirit:name"),        QStringLiteral("spirit:version"),
                                   QStringLiteral("spirit:description"), QStringLiteral("spirit:parameters"),
                                   QStringLiteral("spirit:vendorExtensions")};
    return parts;
}

// Whether the file is one whose identity is read, opened; false, with what
// is said of it said, otherwise.
bool openForIdentity(const QString& file_path, const QFileInfo& info, QFile* file, ITask* task)
{
    if (!info.exists())
        return false;
    if (!CommonParsers::isDesignFileName(info.fileName()) && !CommonParsers::isIpXactFileName(info.fileName()))
        return false;
    if (!file->open(QIODevice::ReadOnly)) {
        ITask::logMessageToTask(CommonParsers::tr("Cannot open file for design parameter inspection: ") + file_path,
                                task, Logging::Logger::Info);
        return false;
    }
    return true;
}

void reportUnparsed(const QString& file_path, const QString& error, int line, int column, ITask* task)
{
    ITask::logMessageToTask(
        CommonParsers::tr("The input file \"") + file_path
            + CommonParsers::tr("\" could not be parsed by QDomDocument. Error on line %1 column %2: %3")
                  .arg(line)
                  .arg(column)
                  .arg(error),
        task, Logging::Logger::Warning);
}

} // namespace

DesignIdParameters CommonParsers::extractDesignParametersFromFile(const QString& file_path, ITask* task) const
{
    return extractDesignParametersFromFile(file_path, task, {});
}

// A design file holds its file lists between its identity and its parameter
// lists, and is read whole all the same, so that a file broken anywhere is
// told as broken: the lists are only read past (checked as the document
// parse checks them), never built, which takes a fraction of the parse's
// time and nothing of its memory. A file the streaming reader leaves to the
// document parse (another encoding, entity declarations, anything broken) is
// parsed whole as before, which also gives its error.
DesignIdParameters CommonParsers::extractDesignParametersFromFile(const QString& file_path, ITask* task,
                                                                  const std::function<bool()>& stopped) const
{
    const QFileInfo info(file_path);
    QFile file(file_path);
    if (!openForIdentity(file_path, info, &file, task))
        return DesignIdParameters();
    QByteArray bytes;
    QString error;
    if (!Core::XmlText::readAll(&file, &bytes, &error)) {
        file.close();
        reportUnparsed(file_path, error, 0, 0, task);
        return DesignIdParameters();
    }
    file.close();
    if (stopped && stopped())
        return DesignIdParameters();
    QDomDocument doc;
    if (TervalonCore::DesignFileReader::readParts(bytes, identityParts(), &doc, stopped))
        return identityOfDocument(doc, file_path, info, task);
    if (stopped && stopped())
        return DesignIdParameters();
    doc = QDomDocument(QStringLiteral("component"));
    int line = 0;
    int column = 0;
    if (!Core::XmlText::parse(&doc, bytes, &error, &line, &column)) {
        reportUnparsed(file_path, error, line, column, task);
        return DesignIdParameters();
    }
    return identityOfDocument(doc, file_path, info, task);
}

} // namespace Plugins
