#pragma once

#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildsteppropertymanager.h>
#include <manager/designmanager.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>

// Puts a build configuration into a saved design file as the workbench's
// save writes it, so that a shell opening the file finds it there; and
// reads back which of a build's files the design file names.
namespace DesignFileConfigurations {

// Returns an empty text, or what failed.
inline QString add(const QString& design_file, TervalonCore::BuildConfiguration& configuration)
{
    QDomDocument doc;
    if (!doc.setContent(TestSupport::readFile(design_file)))
        return QStringLiteral("not a design file: ") + design_file;
    QDomElement extensions = doc.documentElement()
                                 .firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"));
    if (extensions.isNull())
        return QStringLiteral("no extensions element in ") + design_file;
    QDomElement list = extensions.firstChildElement(QStringLiteral("tervalon:buildConfigurations"));
    if (list.isNull())
        list = extensions.appendChild(doc.createElement(QStringLiteral("tervalon:buildConfigurations"))).toElement();
    QDomElement element = doc.createElement(QStringLiteral("tervalon:buildConfiguration"));
    list.appendChild(element);
    if (const int result = configuration.exportXml(&doc, &element))
        return QStringLiteral("export of the configuration failed (%1)").arg(result);
    QFile out(design_file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(doc.toByteArray(2)) < 0)
        return QStringLiteral("cannot write ") + design_file;
    return QString();
}

// Appends to the configuration's build steps a custom command step that
// runs command with the argument text.
inline void addCustomCommand(TervalonCore::BuildConfiguration& configuration, const QString& command,
                             const QString& arguments = QString())
{
    auto* step = new TervalonCore::BuildStepCustomCommand;
    TervalonCore::BuildStepList* steps = configuration.buildStepList(2);
    steps->insertStep(steps->count(), step);
    TervalonCore::BuildStepPropertyManager* properties = step->propertyManager();
    for (const char* name : {"Command", "Additional Arguments", "Working Directory"})
        properties->addProperty(QLatin1String(name))->setType(TervalonCore::BuildStepProperty::TypeString);
    properties->setPropertyValueString(QStringLiteral("Command"), command);
    properties->setPropertyValueString(QStringLiteral("Additional Arguments"), arguments);
}

// Puts the configuration "Nightly Run" into the saved design file: a custom
// command step that runs tool with the arguments and, where asked, a Process
// Generated Files step after it, with the session's settings, which adds
// what the run wrote in the target to the design. Returns an empty text, or
// what failed.
inline QString addNightlyRun(const QString& design_file, const QString& tool, const QString& arguments = QString(),
                             bool processGeneratedFiles = false)
{
    // The steps' properties come from the manager's session.
    if (!TervalonCore::DesignManager::instance())
        return QStringLiteral("no design manager");
    TervalonCore::BuildConfiguration configuration(QStringLiteral("Nightly Run"));
    addCustomCommand(configuration, tool, arguments);
    if (processGeneratedFiles)
        configuration.buildStepList(2)->insertStep(1, new TervalonCore::BuildStepProcessGeneratedFiles);
    return add(design_file, configuration);
}

// Empty when the design file names exactly the files out_<n>.txt that are
// left in target (as after a clean of a target that a tool wrote them into,
// stopped between two files); else what differs.
inline QString namesWhatIsLeft(const QString& design_file, const QString& target)
{
    static const QRegularExpression named(QStringLiteral("out_(\\d+)\\.txt"));
    QSet<QString> listed;
    for (auto match = named.globalMatch(QString::fromUtf8(TestSupport::readFile(design_file))); match.hasNext();)
        listed.insert(match.next().captured(0));
    const QStringList left = QDir(target).entryList({QStringLiteral("out_*")}, QDir::Files);
    if (listed.size() != left.size())
        return QStringLiteral("%1 files are named, %2 are left").arg(listed.size()).arg(left.size());
    for (const QString& name : std::as_const(listed)) {
        if (!QFileInfo::exists(target + QLatin1Char('/') + name))
            return name + QStringLiteral(" is named but not left");
    }
    return QString();
}

} // namespace DesignFileConfigurations
