#include "designdocumentationtab.h"

#include "designdocumentationtab_p.h"
#include "documentationtemplates.h"

#include <builds/tervalonprocess.h>
#include <designs/design.h>
#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Plugins {

using TervalonCore::Design;
using TervalonCore::Interfaces::IDesign;

namespace {

const char kWarningIcon[] = ":/corvexa/coregui/icons/warning_16x16.png";
const char kErrorIcon[] = ":/corvexa/coregui/icons/error_16x16.png";
const char kSuccessIcon[] = ":/corvexa/coregui/icons/success_16x16.png";

// The workbench's web viewer when the program has it (it is found by name, so
// that this plug-in never loads the web engine itself); a plain HTML viewer
// in programs without it.
QWidget* createPageViewer()
{
    const QMetaType type = QMetaType::fromName("TervalonCore::Browser*");
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (meta) {
        QObject* object = meta->newInstance(Q_ARG(QUrl, QUrl()), Q_ARG(QWidget*, nullptr), Q_ARG(QWidget*, nullptr));
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget;
        delete object;
    }
    return new QTextBrowser;
}

} // namespace

DesignDocumentationTab::DesignDocumentationTab(QWidget* parent)
    : QMainWindow(parent)
    , d(new Data)
{
    d->browser = createPageViewer();
    d->browser->setObjectName(QStringLiteral("browser"));
    setObjectName(QStringLiteral("Design Documentation Tab"));

    auto* process = new TervalonCore::TervalonProcess(QStringLiteral("Generating Documentation"), true, true);
    process->setTaskStopAction(Core::Interfaces::ITask::TaskDoNothingWhenStopped);
    process->setTaskRemoveAction(Core::Interfaces::ITask::TaskHideWhenRemoved);
    Core::CorvexaCoreApplication::objectManager()->registerObject(process, Core::CorvexaCategory(QString()));
    d->process = process;
    connect(process, &Core::Task::taskCompleted, this, &DesignDocumentationTab::processCompleted);
    connect(process, &Core::Task::taskStopped, this, &DesignDocumentationTab::processStopped);
    connect(process, &Core::Task::taskStarted, this, &DesignDocumentationTab::processStarted);

    buildWidgets();
}

DesignDocumentationTab::~DesignDocumentationTab()
{
    // The process task outlives the tab in the object pool; a run that is
    // still going must not leave its design busy for good.
    if (d->process) {
        d->process->disconnect(this);
        if (d->runActive) {
            d->process->stopProcess();
            releaseBusyMark();
            if (IDesign* design = runDesign())
                design->clearActiveTask();
        }
    }
    delete d;
}

void DesignDocumentationTab::buildWidgets()
{
    d->lblInfo = new QLabel;
    d->lblInfo->setObjectName(QStringLiteral("lblInfo"));
    d->lblInfo->setWordWrap(true);
    d->lblIcon = new QLabel;
    d->lblIcon->setObjectName(QStringLiteral("lblIcon"));
    d->btnRegenerate = new QPushButton(tr("Regenerate"));
    d->btnRegenerate->setObjectName(QStringLiteral("btnRegenerate"));
    d->btnSettings = new QPushButton(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")),
                                     tr("Settings"));
    d->btnSettings->setObjectName(QStringLiteral("btnSettings"));
    d->btnShowLog = new QPushButton(tr("Show Log File"));
    d->btnShowLog->setObjectName(QStringLiteral("btnShowLog"));
    d->btnShowDoxyfile = new QPushButton(tr("Show Doxyfile"));
    d->btnShowDoxyfile->setObjectName(QStringLiteral("btnShowDoxyfile"));
    d->btnRegenerate->setEnabled(false);
    d->btnShowLog->setEnabled(false);
    d->btnShowDoxyfile->setEnabled(false);

    d->buttonBar = new QGroupBox;
    d->buttonBar->setObjectName(QStringLiteral("buttonBar"));
    d->buttonBar->setFixedHeight(45);
    delete d->buttonBar->layout();
    auto* bar = new QHBoxLayout(d->buttonBar);
    bar->setContentsMargins(6, 6, 6, 6);
    bar->addWidget(d->lblIcon);
    bar->addWidget(d->lblInfo);
    bar->addStretch();
    bar->addWidget(d->btnSettings);
    bar->addWidget(d->btnShowLog);
    bar->addWidget(d->btnShowDoxyfile);
    bar->addWidget(d->btnRegenerate);

    d->dockContents = new QWidget;
    d->dockContents->setObjectName(QStringLiteral("dockContents"));
    auto* contents = new QVBoxLayout(d->dockContents);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->addWidget(d->browser);
    contents->addWidget(d->buttonBar);

    d->dockWidget = new QDockWidget(tr("Design Documentation"));
    d->dockWidget->setObjectName(QStringLiteral("dockWidget"));
    d->dockWidget->setWidget(d->dockContents);
    addDockWidget(Qt::BottomDockWidgetArea, d->dockWidget);

    connect(d->btnRegenerate, &QPushButton::clicked, this, &DesignDocumentationTab::on_regenerate_clicked);
    connect(d->btnSettings, &QPushButton::clicked, this, &DesignDocumentationTab::on_btnSettings_clicked);
    connect(d->btnShowLog, &QPushButton::clicked, this, &DesignDocumentationTab::on_btnShowLog_clicked);
    connect(d->btnShowDoxyfile, &QPushButton::clicked, this, &DesignDocumentationTab::on_btnShowDoxyfile_clicked);
}

QWidget* DesignDocumentationTab::tabWidget()
{
    if (d->designWidgetName == QLatin1String("MainDesignWidget"))
        return this;
    return nullptr;
}

QString DesignDocumentationTab::tabText() const
{
    return QStringLiteral("Documentation");
}

QString DesignDocumentationTab::tabBefore() const
{
    return QStringLiteral("Information");
}

void DesignDocumentationTab::setDesignWidgetName(const QString& name)
{
    d->designWidgetName = name;
}

IDesign* DesignDocumentationTab::design() const
{
    return d->designObject ? d->design : nullptr;
}

QString DesignDocumentationTab::docsPath() const
{
    return d->docsPath;
}

bool DesignDocumentationTab::generationSucceeded() const
{
    return d->generationSucceeded;
}

Core::CorvexaProcess* DesignDocumentationTab::process() const
{
    return d->process;
}

void DesignDocumentationTab::setDesign(IDesign* design, bool)
{
    if (d->designObject)
        disconnect(d->designObject.data(), nullptr, this, nullptr);
    d->btnShowLog->setEnabled(false);
    d->btnShowDoxyfile->setEnabled(false);
    if (!design || !design->objectBase()) {
        // The earlier design, while it exists, stays what validate() reports on.
        validate();
        return;
    }
    QObject* object = design->objectBase();
    d->designObject = object;
    d->design = design;
    if (auto* real = qobject_cast<Design*>(object))
        connect(real, &Design::workingFolderPathChanged, this, &DesignDocumentationTab::validate);

    const QString working_folder = design->workingFolderPath();
    if (working_folder.isEmpty()) {
        showNoDocumentationPage();
    } else {
        // A design that cannot be documented (no structure) keeps no folder
        // of an earlier design that validate() or the run files would use.
        d->docsPath = DocumentationTemplates::documentationFolder(design);
        d->btnShowLog->setEnabled(!d->docsPath.isEmpty());
        d->btnShowDoxyfile->setEnabled(!d->docsPath.isEmpty());
        if (d->docsPath.isEmpty()) {
            showNoDocumentationPage();
        } else {
            const QString index = d->docsPath + QStringLiteral("/html/index.html");
            if (QFileInfo::exists(index))
                showPage(index);
            else
                showNoDocumentationPage();
        }
    }
    connectDesign(object);
    validate();
}

void DesignDocumentationTab::connectDesign(QObject* design_object)
{
    if (auto* real = qobject_cast<Design*>(design_object)) {
        connect(real, &Design::freeDesignResources, this, &DesignDocumentationTab::handle_designDestroyed);
        connect(real, &Design::designChanged, this, &DesignDocumentationTab::handle_designChanged,
                Qt::UniqueConnection);
    }
}

void DesignDocumentationTab::refreshForDesignState(bool busy, bool read_only)
{
    d->btnRegenerate->setEnabled(!busy && !read_only);
}

void DesignDocumentationTab::showPage(const QString& file_path)
{
    const QUrl url = QUrl::fromLocalFile(file_path);
    if (auto* plain = qobject_cast<QTextBrowser*>(d->browser))
        plain->setSource(url);
    else
        QMetaObject::invokeMethod(d->browser, "loadUrl", Qt::DirectConnection, Q_ARG(QUrl, url));
}

void DesignDocumentationTab::showNoDocumentationPage()
{
    showPage(DocumentationTemplates::noDocumentationPagePath());
}

void DesignDocumentationTab::showState(const char* icon, const QString& text)
{
    d->lblIcon->setPixmap(QPixmap(QLatin1String(icon)));
    d->lblInfo->setText(text);
}

void DesignDocumentationTab::validate()
{
    IDesign* current = design();
    if (!current) {
        showState(kWarningIcon, tr("No active design available."));
        d->btnRegenerate->setEnabled(false);
        d->btnRegenerate->setText(tr("Generate"));
    } else if (!d->generationSucceeded) {
        showState(kErrorIcon, tr("Design generation failed. See log for details."));
        d->btnRegenerate->setEnabled(true);
        d->btnRegenerate->setText(tr("Regenerate"));
    } else if (current->workingFolderPath().isEmpty()) {
        showState(kErrorIcon,
                  tr("Your design does not have a working folder which is required to generate documentation."));
        d->btnRegenerate->setEnabled(false);
        d->btnRegenerate->setText(tr("Generate"));
    } else if (!d->docsPath.isEmpty() && QFileInfo::exists(d->docsPath + QStringLiteral("/html/index.html"))) {
        showState(kSuccessIcon, tr("Your design has been generated for your design. Regenerate to make sure its "
                                   "the latest version."));
        d->btnRegenerate->setEnabled(true);
        d->btnRegenerate->setText(tr("Regenerate"));
    } else {
        showState(kWarningIcon, tr("Documentation has not been generated for this design. Generate to view the "
                                   "latest version."));
        d->btnRegenerate->setEnabled(true);
        d->btnRegenerate->setText(tr("Generate"));
    }
}

void DesignDocumentationTab::handle_designChanged(bool, TervalonCore::DesignDiff*)
{
    validate();
}

void DesignDocumentationTab::handle_designDestroyed()
{
    showNoDocumentationPage();
    d->btnRegenerate->setEnabled(false);
    d->btnRegenerate->setText(tr("Generate"));
    showState(kWarningIcon, tr("No active design available."));
}

void DesignDocumentationTab::on_btnSettings_clicked()
{
    auto* dialog = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    if (!dialog) {
        TervalonCore::DesignManager::instance()->showWidgetConfigurationWidget();
        dialog = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    }
    if (!dialog)
        return;
    dialog->setActivePage(QStringLiteral("Documentation"));
    dialog->show();
    dialog->raise();
}

void DesignDocumentationTab::on_btnShowLog_clicked()
{
    openRunFile(QStringLiteral("doxygen_log.log"));
}

void DesignDocumentationTab::on_btnShowDoxyfile_clicked()
{
    openRunFile(QStringLiteral("doxyfile.txt"));
}

void DesignDocumentationTab::openRunFile(const QString& file_name)
{
    if (d->docsPath.isEmpty())
        return; // the buttons are disabled without a documentation folder
    const QString path = d->docsPath + QLatin1Char('/') + file_name;
    QString error;
    TervalonCore::EditorManager::instance()->createEditorForPath(path, &error, QString(), true, true);
    if (error.isEmpty()) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                        tr("Successfully opened file at: %1").arg(path));
    } else {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error,
                                                        tr("Failed to open file at: %1").arg(path) + QStringLiteral(". ")
                                                            + error);
    }
}

} // namespace Plugins
