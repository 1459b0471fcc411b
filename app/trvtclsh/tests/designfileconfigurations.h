#pragma once

#include <builds/buildconfiguration.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertymanager.h>
#include <testsupport/testsupport.h>

#include <QDomDocument>
#include <QFile>
#include <QString>

// Puts a build configuration into a saved design file as the workbench's
// save writes it, so that a shell opening the file finds it there.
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

} // namespace DesignFileConfigurations
