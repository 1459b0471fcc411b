#pragma once

// The private record of BuildConfiguration, shared by its source files.

#include "buildconfiguration.h"
#include "buildsteppropertymanager.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace TervalonCore {

struct BuildConfiguration::Data
{
    bool modified = false;
    bool refreshDue = true;
    QStringList lastRefreshErrors;
    QStringList lastRefreshWarnings;
    QString description;
    QString batchScriptFileWindows;
    QString batchScriptFileUnix;
    QString defaultDescription;
    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    QPointer<QObject> designObject;
    Interfaces::IDesign* design = nullptr;
    QMap<int, BuildStepList*> stepLists;
    BuildStepPropertyManager propertyManager;
    BuildStepPropertyManager referenceProperties;
    MacroExpander macroExpander;
    bool enabled = true;
    bool checkVendorToolVersionOnImport = true;
    RunState runState = StateNeverRun;
    QString lastOutdatedStateChangeEventDescription;
    ConfigurationExportItemFlags exportItemFlags = ExportItemsDefault;
    QString exportTargetPath;
    QString failedStepName;
    QList<Marrowkit::InfoBarEntry> infoBarEntries;
    int infoBarEntryCounter = 0;
    QPointer<QWidget> extensionControlWidget;
    bool logWidgetDocked = false;
    // The files of the target folder that no item of the design named when
    // the running build began: size and time of the last change.
    QHash<QString, QPair<qint64, QDateTime>> filesFoundInTarget;
    // What the last build's Overwrite kept in the target.
    QString keptInTarget;
};

} // namespace TervalonCore
