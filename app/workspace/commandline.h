#pragma once

#include <QString>
#include <QStringList>

namespace Programs {

// What the workbench's command line asks for, read in two passes: a file to
// open in an editor with its position and editor, and the project to open.
struct CommandLine
{
    QString filePath;
    QString fileFolder;
    QString editorName;
    int line = 0;
    int column = 0;
    QString projectPath;
    bool openLastProject = true;

    // reopenLastDefault is the user's setting for reopening the last project.
    static CommandLine parse(const QStringList& arguments, bool reopenLastDefault);
    // The usage text of "-h" for the program path.
    static QString usage(const QString& programPath);
};

} // namespace Programs
