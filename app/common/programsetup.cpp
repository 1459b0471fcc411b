#include "programsetup.h"

#include <corvexacore/sessionfolder.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace Programs {
namespace ProgramSetup {

namespace {

constexpr int BuildNumber = 1;
constexpr int BuildRevision = 0;

} // namespace

QString versionString()
{
    // The release number is the project's, the one the core and the shipped changelog name.
    return QStringLiteral("%1.%2.%3").arg(QStringLiteral(TRV_VERSION)).arg(BuildNumber).arg(BuildRevision);
}

void setApplicationIdentity(const QString& applicationName)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Quellin"));
    QCoreApplication::setApplicationVersion(versionString());
    QCoreApplication::setApplicationName(applicationName);
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // As given: an argument may hold a comma (a path) or be empty on purpose.
    return arguments;
}

QString defaultSessionPath()
{
    const QString up = QFileInfo(QDir::cleanPath(Core::defaultApplicationSessionPath())).path();
    return up + QDir::separator() + QStringLiteral("TervalonWorkspace");
}

QString optionValue(const QStringList& arguments, const QString& option)
{
    const int index = int(arguments.indexOf(option));
    return index >= 0 && index + 1 < arguments.size() ? arguments.at(index + 1) : QString();
}

QStringList corePlugins()
{
    return {QStringLiteral("Standard Design Parsers Plugin")};
}

QString missingCorePluginsText(const QStringList& missing, const QStringList& active)
{
    const QString br = QStringLiteral("<br>");
    return QCoreApplication::translate("ProgramSetup",
                                       "All core plugins could not be loaded properly. Everything might "
                                       "not work as expected.<br><br>The following core plugin(s) were "
                                       "not found: <br><br>")
        + missing.join(br)
        + QCoreApplication::translate("ProgramSetup",
                                      "<br><br>The following plugin(s) were loaded and set active: <br><br>")
        + active.join(br);
}

QString elapsedText(qint64 msecs)
{
    return QTime(0, 0).addMSecs(int(msecs)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace ProgramSetup
} // namespace Programs
