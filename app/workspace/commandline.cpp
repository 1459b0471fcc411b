#include "commandline.h"

#include "programsetup.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Programs {

CommandLine CommandLine::parse(const QStringList& arguments, bool reopenLastDefault)
{
    CommandLine result;
    // A value is also compared with the options at its own position.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i == 1 && QFileInfo::exists(argument)) {
            result.filePath = argument;
            result.fileFolder = QFileInfo(argument).path();
        }
        const bool hasValue = i + 1 < arguments.size();
        if (!hasValue)
            continue;
        if (argument == QLatin1String("-e"))
            result.editorName = arguments.at(i + 1);
        else if (argument == QLatin1String("-l"))
            result.line = arguments.at(i + 1).toInt();
        else if (argument == QLatin1String("-c"))
            result.column = arguments.at(i + 1).toInt();
    }
    result.openLastProject = reopenLastDefault;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-p") && i + 1 < arguments.size()) {
            result.projectPath = arguments.at(i + 1);
            if (QFileInfo(result.projectPath).suffix() == QLatin1String("tvp"))
                result.openLastProject = false;
        } else if (argument == QLatin1String("-np")) {
            result.openLastProject = false;
        }
    }
    return result;
}

QString CommandLine::usage(const QString& programPath)
{
    const auto quoted = [](const char* text) { return QLatin1Char('"') + QLatin1String(text) + QLatin1Char('"'); };
    const QStringList lines{
        QCoreApplication::applicationName() + QStringLiteral(" v.") + ProgramSetup::versionString(),
        QStringLiteral("Usage:"),
        QStringLiteral("Print this message:"),
        programPath + QStringLiteral(" -h"),
        QStringLiteral("Opening a design:"),
        programPath + QStringLiteral(" -i ") + quoted("<Design file path>"),
        QStringLiteral("Opening a project:"),
        programPath + QStringLiteral(" -p ") + quoted("<Project file path>"),
        QStringLiteral("Opening a file in its default editor:"),
        programPath + QLatin1Char(' ') + quoted("<Design file path>"),
        QStringLiteral("Opening a file at the specified position:"),
        programPath + QLatin1Char(' ') + quoted("<Design file path>") + QStringLiteral(" -l ")
            + quoted("<Line number>") + QStringLiteral(" -c ") + quoted("<Column number>"),
        QStringLiteral("Opening a file in an editor you specify:"),
        programPath + QLatin1Char(' ') + quoted("<Design file path>") + QStringLiteral(" -e ")
            + quoted("<Editor name>"),
        QStringLiteral("Disabling opening of most recent project:"),
        programPath + QStringLiteral(" -np"),
        QStringLiteral("More possible command line parsers can possibly be provided by plugins which will "
                       "be loaded in this session."),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace Programs
