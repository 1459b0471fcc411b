#include "documentationtemplates.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/itemstructurelookup.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace Plugins {
namespace DocumentationTemplates {

using TervalonCore::DesignFile;
using TervalonCore::DesignStructure;
using TervalonCore::FileAssociation;
namespace ItemStructureLookup = TervalonCore::ItemStructureLookup;
using TervalonCore::Interfaces::IDesign;
namespace ItemStructureLookup = TervalonCore::ItemStructureLookup;

namespace {

QString& configFolderOverride()
{
    static QString path;
    return path;
}

QString setting(const char* key, const QString& value)
{
    return QStringLiteral("\r\n") + QLatin1String(key) + QStringLiteral(" = ") + value;
}

} // namespace

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString configFolder()
{
    const QString& set = configFolderOverride();
    return set.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/config") : set;
}

void setConfigFolder(const QString& path)
{
    configFolderOverride() = path;
}

QString doxyfileTemplatePath()
{
    return configFolder() + QStringLiteral("/design_doxyfile");
}

QString frontPageTemplatePath()
{
    return configFolder() + QStringLiteral("/design_doc_frontpage.html");
}

QString noDocumentationPagePath()
{
    return configFolder() + QStringLiteral("/no_documentation.html");
}

QString readTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool isQuotablePath(const QString& path)
{
    return !path.contains(QLatin1Char('"')) && !path.contains(QLatin1Char('\n'))
           && !path.contains(QLatin1Char('\r'));
}

QString documentationFolder(IDesign* design, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return QString();
    };
    if (!design)
        return fail(QStringLiteral("No design is bound."));
    const QString name = quoted(design->designName());
    const QString working_folder = design->workingFolderPath();
    if (working_folder.isEmpty())
        return fail(QStringLiteral("Design ") + name
                    + QStringLiteral(" does not have a working folder. Documentation cannot be generated."));
    DesignStructure* structure = design->designStructure();
    if (!structure)
        return fail(QStringLiteral("Design ") + name
                    + QStringLiteral(" does not have an design structure assigned to it. Documentation cannot be "
                                     "generated."));
    const QString path = Core::FileUtils::toNativeSeparators(QDir::cleanPath(
        working_folder + QLatin1Char('/') + structure->designFolderWorkingFolderPath() + QStringLiteral("/docs")));
    if (!isQuotablePath(path))
        return fail(QStringLiteral("The documentation folder of design ") + name
                    + QStringLiteral(" holds a double quote or a line break, which a Doxyfile cannot hold: ")
                    + path);
    return path;
}

QString doxyfileText(IDesign* design, const QString& docsPath, const QString& templateText, QStringList* skipped)
{
    const QString sep = QDir::separator();
    const QString continuation = QStringLiteral(" \\\n");
    QStringList folders;
    QStringList files;
    DesignStructure* structure = design ? design->designStructure() : nullptr;
    if (structure) {
        const QList<DesignFile*> all = design->designFiles(QString(), false, true);
        for (DesignFile* file : all) {
            FileAssociation* association = TervalonCore::ItemStructureLookup::associationForFile(structure, file);
            if (!association || !association->partOfDocs())
                continue;
            const QString path = file->actualFilePath();
            const QString folder = file->actualPath();
            if (!isQuotablePath(path) || !isQuotablePath(folder)) {
                if (skipped)
                    skipped->append(path);
                continue;
            }
            files.append(quoted(path));
            const QString entry = quoted(folder) + continuation;
            if (!folders.contains(entry))
                folders.append(entry);
        }
    }

    QString text = templateText;
    text.prepend(setting("INPUT", folders.join(QLatin1Char(' ')) + quoted(docsPath) + QLatin1Char('\n')));
    QString patterns = files.join(continuation);
    patterns += continuation + QStringLiteral(" *.html");
    text.prepend(setting("FILE_PATTERNS", patterns));
    text.prepend(setting("OUTPUT_DIRECTORY", quoted(docsPath)));
    if (design && design->designTypeName() == QLatin1String("Firmware Design"))
        text.prepend(QStringLiteral("\r\nOPTIMIZE_OUTPUT_VHDL = YES"));
    text.prepend(setting("WARN_LOGFILE", quoted(docsPath + sep + QStringLiteral("doxygen_log.log"))));
    text.prepend(setting("HTML_OUTPUT", quoted(docsPath + sep + QStringLiteral("html"))));
    return text;
}

QString frontPageText(IDesign* design, const QString& templateText, const QString& organisationName, int year)
{
    QString text = templateText;
    if (!design)
        return text;
    auto replace = [&text](const char* placeholder, const QString& value) {
        text.replace(QLatin1String(placeholder), value, Qt::CaseSensitive);
    };
    const QString name = design->designName().toHtmlEscaped();
    replace("#MAIN_PAGE_TITLE#", name + QStringLiteral(" Documentation"));
    replace("#DESIGN_NAME#", name);
    replace("#DESIGN_VERSION#", QStringLiteral("v") + design->versionString(QStringLiteral(".")));
    replace("#DESIGN_AUTHOR#", design->designAuthor().toHtmlEscaped());
    replace("#DESIGN_DESCRIPTION#", design->designDescription().toHtmlEscaped());
    replace("#DESIGN_FOLDER_COUNT#", QString::number(design->designFolderCount()));
    replace("#DESIGN_FILE_COUNT#", QString::number(design->designFileCount(QString(), true)));
    replace("#WORKING_FOLDER#", design->workingFolderPath().toHtmlEscaped());
    replace("#DATE_CREATED#", design->dateCreated().toString(Qt::TextDate));
    replace("#DATE_MODIFIED#", design->dateModified().toString(Qt::TextDate));
    if (organisationName.isEmpty())
        replace("#COPYRIGHT#", QString());
    else
        replace("#COPYRIGHT#", QStringLiteral("&copy; ") + QString::number(year) + QLatin1Char(' ')
                                   + organisationName.toHtmlEscaped());
    return text;
}

QString organisationName()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/Environment/organization_name"), QString()).toString();
}

} // namespace DocumentationTemplates
} // namespace Plugins
