#include "tervalonmanager.h"
#include "tervalonmanager_p.h"

#include "designinstancerequests.h"
#include "instancemessenger.h"
#include "notificationmanager.h"
#include "sessiondatainstaller.h"
#include "tervalonmainwindow.h"

#include <archiving/zipper.h>
#include <manager/designmanager.h>
#include <session/sessionstart.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/settingsfile.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/modemanager.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QSettings>

namespace TervalonCore {

TervalonManager* TervalonManager::m_Instance = nullptr;

namespace {

QString designManagerSettingsPath()
{
    return DesignManager::instance()->localSettingsPath();
}

void logInformation(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info, text);
}

// The user's login name: the author of the designs the user creates.
QString userName()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString value = environment.value(QString::fromLatin1(name)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

TervalonManager* TervalonManager::instance()
{
    static QMutex mutex;
    if (m_Instance)
        return m_Instance;
    QMutexLocker locker(&mutex);
    if (!m_Instance)
        m_Instance = new TervalonManager;
    return m_Instance;
}

Interfaces::IWorkbench* Interfaces::IWorkbench::instance()
{
    return TervalonManager::instance();
}

TervalonManager::TervalonManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    Core::CorvexaCoreApplication::objectManager()->registerObject(this, Core::CorvexaCategory(QString()));
}

// The panes are widgets: built when a window first needs them, once, and
// never in the command-line shell.
void TervalonManager::ensureExtensionWidgetHolders() const
{
    if (d->holdersCreated)
        return;
    d->holdersCreated = true;
    d->rightHolder = new ExtensionWidgetHolder(ExtensionWidgetParameters::Right);
    d->bottomHolder = new ExtensionWidgetHolder(ExtensionWidgetParameters::Bottom);
}

TervalonManager::~TervalonManager()
{
    delete d->bottomHolder;
    delete d->rightHolder;
    delete d->messenger;
    delete d;
    if (m_Instance == this)
        m_Instance = nullptr;
}

void TervalonManager::initialize()
{
    if (d->initialized)
        return;
    if (initializeApplicationSessionPath())
        updateRunData();
    Zipper::removeTemporaryArchives();
    if (!commandLineExecutionActive()) {
        ensureExtensionWidgetHolders();
        if (!d->mainWindow)
            getMainWindow();
        if (d->mainWindow && d->mainWindow->modeManager())
            connect(d->mainWindow->modeManager(), &CoreGui::ModeManager::activeModeChanged, this,
                    &TervalonManager::handleActiveModeChanged);
    }
    d->initialized = true;
}

bool TervalonManager::isInitialized() const
{
    return d->initialized;
}

int TervalonManager::startSession()
{
    initialize();
    return updateRunCount(QCoreApplication::applicationName());
}

void TervalonManager::updateRunData()
{
    QString error;
    const bool written = Core::SettingsFile::change(designManagerSettingsPath(), [](QSettings& settings) {
        SessionStart::countStart(settings, userName());
    }, &error);
    if (!written)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("The run count was not kept. ") + error);
}

void TervalonManager::finalize()
{
    Zipper::removeTemporaryArchives();
    if (d->messenger)
        d->messenger->unregisterPort();
    // A run that changed nothing leaves the file alone: the settings writer
    // writes only what differs.
    QString error;
    const bool written = Core::SettingsFile::change(designManagerSettingsPath(), [this](QSettings& settings) {
        settings.beginGroup(QStringLiteral("General"));
        if (!d->messenger) {
            // Nothing bound here; the registry is only tidied.
            QStringList ports = settings.value(QStringLiteral("occupied_ports"), QStringList()).toStringList();
            ports.removeDuplicates();
            if (ports.isEmpty())
                settings.remove(QStringLiteral("occupied_ports"));
            else
                settings.setValue(QStringLiteral("occupied_ports"), ports);
        }
        // A run without the panes (the shell) leaves the workbench's state alone.
        if (d->holdersCreated) {
            settings.beginGroup(QStringLiteral("ExtensionWidgetStates"));
            settings.setValue(QStringLiteral("bottom_collapsed"),
                              d->bottomHolder && d->bottomHolder->isCollapsed());
            settings.endGroup();
        }
        settings.endGroup();
    }, &error);
    if (!written)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("The session's settings were not kept. ") + error);
}

void TervalonManager::setCommandLineExecutionActive(bool active)
{
    d->commandLineExecution = active;
}

bool TervalonManager::commandLineExecutionActive() const
{
    return d->commandLineExecution;
}

void TervalonManager::getMainWindow()
{
    auto window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (window != d->mainWindow)
        d->mainWindow = window;
}

QNetworkAccessManager* TervalonManager::networkAccessManager()
{
    if (!d->accessManager) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        d->accessManager = new QNetworkAccessManager;
    }
    return d->accessManager;
}

void TervalonManager::handleDesignIdChange(const QString& new_design_id, const QString& old_design_id)
{
    if (d->rightHolder)
        d->rightHolder->handleDesignIdChange(new_design_id, old_design_id);
    if (d->bottomHolder)
        d->bottomHolder->handleDesignIdChange(new_design_id, old_design_id);
}

void TervalonManager::sendNotification(const QString& message, const QString& title, const QString& icon_path)
{
    NotificationManager::instance()->sendNotification(message, title, icon_path);
}

void TervalonManager::followTask(Core::Interfaces::ITask* task)
{
    if (auto* main_window = qobject_cast<TervalonMainWindow*>(CoreGui::CorvexaApplication::mainWindow()))
        main_window->setActiveTask(task);
}

void TervalonManager::showConfigurationWidget()
{
    DesignManager::instance()->showWidgetConfigurationWidget();
}

void TervalonManager::showPathInDesignWidget(const QString& design_id, const QString& path)
{
    if (DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(design_id))
        widget->showPath(path);
}

// Session folder

namespace {

QString& initialDataOverride()
{
    static QString path;
    return path;
}

} // namespace

void TervalonManager::setInitialDataPath(const QString& path)
{
    initialDataOverride() = path;
}

QString TervalonManager::initialDataPath()
{
    if (!initialDataOverride().isEmpty())
        return initialDataOverride();
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("config")
        + QDir::separator() + QStringLiteral("tervalon_app_data");
}

bool TervalonManager::validateApplicationSessionPath() const
{
    return SessionStart(CoreGui::CorvexaApplication::applicationSessionPath()).isPrepared();
}

// A prepared session folder still gets the shipped design structures it
// lacks (removed by the user or never shipped to it), so that every design
// type keeps a structure to create designs with.
void TervalonManager::restoreMissingStructures()
{
    SessionDataInstaller installer;
    QString error;
    const bool copied = installer.installMissing(initialDataPath(), CoreGui::CorvexaApplication::applicationSessionPath(),
                                                 QStringLiteral("session/design_structures"), &error);
    for (const QString& file : installer.installedFiles())
        logInformation(tr("Added the shipped design structure \"%1\" to the session folder.").arg(file));
    if (!copied)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            tr("Could not add the shipped design structures to the session folder: %1").arg(error));
}

bool TervalonManager::initializeApplicationSessionPath()
{
    if (validateApplicationSessionPath()) {
        restoreMissingStructures();
        return true;
    }
    const QString progressText = tr("Updating your outdated application data environment...");
    const bool shell = commandLineExecutionActive();
    QProgressDialog* progress = nullptr;
    if (shell) {
        qDebug().noquote() << progressText;
    } else {
        progress = new QProgressDialog(progressText, QString(), 0, 0);
        progress->setWindowModality(Qt::WindowModal);
        progress->show();
        logInformation(progressText);
    }

    const QString source = initialDataPath();
    const QString target = CoreGui::CorvexaApplication::applicationSessionPath();
    const QString detail = tr("Outdated environment initialization from source directory \"%1\" to "
                              "target session path \"%2\"").arg(source, target);
    if (shell)
        qDebug().noquote() << detail;
    else
        logInformation(detail);

    SessionDataInstaller installer;
    QString error;
    const bool copied = installer.install(source, target, &error);
    for (const QString& kept : installer.keptFiles())
        logInformation(tr("Kept your changed file \"%1\" in the session folder; the shipped version "
                          "was not installed.").arg(kept));

    const QString success = tr("Successfully initialized your outdated application data environment.");
    const QString failure = tr("Failed to initialize your outdated application data environment. "
                               "Another initialization attempt will be made on the next application "
                               "launch.");
    if (shell) {
        if (copied)
            qDebug().noquote() << success;
        else
            qDebug().noquote() << failure << error;
        return copied;
    }
    delete progress;
    if (copied)
        logInformation(success);
    else
        Core::Questions::critical(nullptr, tr("Failed To Initialize Application Environment"), failure, error);
    return copied;
}

int TervalonManager::updateRunCount(const QString& name)
{
    int count = 0;
    QString error;
    const bool written = Core::SettingsFile::change(designManagerSettingsPath(), [&](QSettings& settings) {
        count = SessionStart::countProgramStart(settings, name);
    }, &error);
    if (!written)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("The run count was not kept. ") + error);
    return count;
}

// Running instances

bool TervalonManager::bindUdpSocket(QString* error)
{
    if (d->messenger)
        return d->messenger->getUdpSocketForSession() >= 0;
    d->messenger = new InstanceMessenger(CoreGui::CorvexaApplication::applicationSessionPath(),
                                         designManagerSettingsPath(), this);
    static DesignInstanceRequests requests;
    d->messenger->setRequestHandler(&requests);
    return d->messenger->bindUdpSocket(error);
}

int TervalonManager::getUdpSocketForSession() const
{
    return d->messenger ? d->messenger->getUdpSocketForSession() : -1;
}

InstanceMessenger* TervalonManager::instanceMessenger() const
{
    return d->messenger;
}

bool TervalonManager::isOtherInstancesRunning()
{
    return d->messenger && d->messenger->isOtherInstancesRunning();
}

QHash<int, QStringList> TervalonManager::openDesignFilesInOtherInstances()
{
    return d->messenger ? d->messenger->openDesignFilesInOtherInstances() : QHash<int, QStringList>();
}

int TervalonManager::isDesignFileOpenInOtherInstances(const QString& design_file_path)
{
    return d->messenger ? d->messenger->isDesignFileOpenInOtherInstances(design_file_path) : -1;
}

void TervalonManager::sendSaveAndCloseDesignRequest(const QString& design_file_path)
{
    if (d->messenger)
        d->messenger->sendSaveAndCloseDesignRequest(design_file_path);
}

void TervalonManager::sendCloseInstanceRequest(int port)
{
    if (d->messenger)
        d->messenger->sendCloseInstanceRequest(port);
}

} // namespace TervalonCore
