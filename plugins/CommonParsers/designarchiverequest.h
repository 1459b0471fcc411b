#pragma once

#include <interfaces/designitems.h>

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Plugins {

// What the design archive dialog hands the archive export: the destination,
// what goes into the archive and, for design examples and templates, the
// details of the descriptor written beside it. Filled from the dialog, or by
// a caller that chose these without it.
struct DesignArchiveRequest
{
    QString destinationFilePath;
    TervalonCore::DesignItems items = TervalonCore::AllDesignItems;
    // "Archive", "Backup", "Design Template", "Design Example" or the type of
    // an archive extension.
    QString archiveType = QStringLiteral("Archive");
    bool includeInstaller = false;
    bool versionSpecific = false;
    bool openOutputPath = false;
    QString parameterName;
    QString parameterVersion;
    // Levels separated by "::".
    QString parameterCategory;
    QString parameterSummary;
    QString parameterDescription;
    QStringList parameterTags;
};

} // namespace Plugins

Q_DECLARE_METATYPE(Plugins::DesignArchiveRequest)
