/*
 * Translates a library and a unit name into import files below the firmware repository, and builds
 * the text of a project file. candidates() returns strings made of a vendor label and a folder
 * name; importFile() cuts the label off again to rebuild the path, so both rely on the same two
 * constants. isHandOver() and isPlainName() are checks for the caller to make before the names are
 * joined into paths. Nothing here keeps state between calls.
 */
#include "hdlauthorhandover.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <corvexacore/fileutils.h>

#include <QDir>
#include <QFileInfo>

namespace Plugins {

namespace HdlAuthorHandOver {

namespace {
// Shown to the user and parsed again, with both trailing spaces: the label is 9 characters long,
// so "Altera:  fir_top" gives back "fir_top" from position 9.
const char kXilinx[] = "Xilinx:  ";
const char kAltera[] = "Altera:  ";
} // namespace

QString stringToHDLAuthorFormat(const QString& name)
{
    return FirmwareBase::FirmwareDesignManager::instance()->stringToHDLAuthorFormat(name);
}

bool isHandOver(const QStringList& arguments)
{
    // The count is tested first, which makes the at() calls valid. The order is fixed too: "-u"
    // before "-l" is no hand-over.
    return arguments.size() == 5 && arguments.at(1) == QLatin1String("-l") && arguments.at(3) == QLatin1String("-u");
}

bool isPlainName(const QString& name)
{
    // Two dots are refused anywhere in the name: "fir..old" fails, "fir.old" passes.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String(".."));
}

static QStringList matchingFolders(const QString& parent, const QString& form)
{
    QStringList found;
    for (const QString& folder : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        // A prefix match, so the form "@fir" also finds "@fir_@filter", and an empty form would
        // find every folder. A parent that does not exist gives an empty list.
        if (folder.startsWith(form, Qt::CaseInsensitive))
            found.append(folder);
    }
    return found;
}

QStringList candidates(const QString& repository, const QString& library, const QString& unit)
{
    const QString form = stringToHDLAuthorFormat(unit);
    QStringList result;
    const QString ise = QStringLiteral("%1/%2/ISE/").arg(repository, library);
    for (const QString& folder : matchingFolders(ise, form)) {
        for (const QFileInfo& file : QDir(ise + folder).entryInfoList(QDir::Files)) {
            // The complete suffix starts at the first dot: "fir.prj" counts, "fir.v2.prj" has
            // "v2.prj" and does not. The break keeps a folder with several scripts from being
            // listed twice.
            if (file.completeSuffix() == QLatin1String("prj")) {
                result.append(QLatin1String(kXilinx) + folder);
                break;
            }
        }
    }
    const QString qis = QStringLiteral("%1/%2/qis/").arg(repository, library);
    for (const QString& folder : matchingFolders(qis, form)) {
        if (QFileInfo(qis + folder + QStringLiteral("/invoker.tcl")).isFile())
            result.append(QLatin1String(kAltera) + folder);
    }
    return result;
}

QString importFile(const QString& repository, const QString& library, const QString& unit, const QString& candidate,
                   QString* parser_name)
{
    QString path;
    QString parser;
    if (candidate.startsWith(QLatin1String(kXilinx))) {
        // The script is named after the unit, although candidates() accepts a folder for any .prj
        // file in it. The path may thus name no file, which the caller has to check.
        path = QStringLiteral("%1/%2/ISE/%3/%4.prj")
                   .arg(repository, library, candidate.mid(int(qstrlen(kXilinx))), unit);
    } else if (candidate.startsWith(QLatin1String(kAltera))) {
        path = QStringLiteral("%1/%2/qis/%3/invoker.tcl").arg(repository, library, candidate.mid(int(qstrlen(kAltera))));
        parser = QStringLiteral("Altera Quartus Tcl Script");
    }
    // Written in each case, so no earlier value survives; a candidate with neither label gives an
    // empty parser and an empty path.
    if (parser_name)
        *parser_name = parser;
    return path.isEmpty() ? QString() : Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace HdlAuthorHandOver

namespace HdlAuthorProjectFile {

QString versionText()
{
    return QStringLiteral("2008.x - 2010.x");
}

QString text(const QStringList& libraries, const QString& repository, const QString& version)
{
    QStringList lines;
    // Library names and the repository are written as they are.
    const auto folders = [&](const QString& header, const QString& folder) {
        lines << header;
        // For library a and repository /r the [hdl] section holds "a = /r/a/hdl". Without
        // libraries only the headers are written.
        for (const QString& library : libraries)
            lines << library + QStringLiteral(" = ") + repository + QLatin1Char('/') + library + QLatin1Char('/')
                         + folder;
    };
    const auto values = [&](const QString& header, const QString& value) {
        lines << header;
        for (const QString& library : libraries)
            lines << library + QStringLiteral(" = ") + value;
    };
    folders(QStringLiteral("[ModelSim]"), QStringLiteral("modelsim"));
    folders(QStringLiteral("[ModelSim_Invoke_Dir]"), QStringLiteral("modelsim"));
    folders(QStringLiteral("[XilinkISE]"), QStringLiteral("ise"));
    folders(QStringLiteral("[hdl]"), QStringLiteral("hdl"));
    folders(QStringLiteral("[hds]"), QStringLiteral("hds"));
    // Any other version text just omits this section; it is not an error.
    if (version == versionText())
        lines << QStringLiteral("[hds_settings]") << QStringLiteral("version = 1");
    values(QStringLiteral("[library_files_inclusions]"), QStringLiteral("all"));
    values(QStringLiteral("[library_type]"), QStringLiteral("regular"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace HdlAuthorProjectFile

} // namespace Plugins
