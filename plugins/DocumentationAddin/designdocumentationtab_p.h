#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QDockWidget;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace Core {
class CorvexaProcess;
}

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// The tab's record, shared by its widget and generation halves.
struct DesignDocumentationTab::Data
{
    // The web viewer, or a plain HTML viewer in programs without one.
    QWidget* browser = nullptr;
    // The bound design: the interface and a guard that clears itself when the
    // design object is destroyed; design() answers null from then on.
    QPointer<QObject> designObject;
    TervalonCore::Interfaces::IDesign* design = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* btnRegenerate = nullptr;
    QPushButton* btnSettings = nullptr;
    QPushButton* btnShowLog = nullptr;
    QPushButton* btnShowDoxyfile = nullptr;
    QGroupBox* buttonBar = nullptr;
    QDockWidget* dockWidget = nullptr;
    QWidget* dockContents = nullptr;
    QLabel* lblIcon = nullptr;
    bool generationSucceeded = true;
    QString docsPath;
    QString designWidgetName;
    // Published in the object pool; never deleted by the tab.
    QPointer<Core::CorvexaProcess> process;

    // The run under way: the design it documents (which may be unbound or
    // destroyed before the run ends), its name for the log, and whether the
    // tab holds a busy mark on it. Only the first end of a run counts.
    QPointer<QObject> runDesignObject;
    TervalonCore::Interfaces::IDesign* runDesign = nullptr;
    QString runDesignName;
    QString runDocsPath;
    // Files the user keeps in the html folder, which the run did not write.
    QStringList keptHtmlFiles;
    bool runActive = false;
    bool holdsBusy = false;
};

} // namespace Plugins
