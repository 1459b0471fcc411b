#include "helpmanager.h"

#include "corvexaapplication.h"

#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QMetaMethod>
#include <QTextBrowser>

namespace CoreGui {

namespace {

// Shows the pages of the help collection: "qthelp:" addresses, the page's
// own links and pictures among them, are read from the help engine.
class HelpPageBrowser : public QTextBrowser
{
public:
    explicit HelpPageBrowser(QHelpEngineCore* engine)
        : m_engine(engine)
    {
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngineCore* m_engine;
};

} // namespace

HelpManager::HelpManager(QObject* parent)
    : QObject(parent)
{
}

// The help window reads from the engine this manager owns.
HelpManager::~HelpManager()
{
    delete m_window;
}

void HelpManager::registerFile(const QString& file, bool initializeAfterRegistration)
{
    registerFiles({ file }, initializeAfterRegistration);
}

void HelpManager::registerFiles(const QStringList& files, bool initializeAfterRegistration)
{
    bool changed = false;
    for (const QString& file : files) {
        if (!file.isEmpty() && !m_files.contains(file)) {
            m_files.append(file);
            changed = true;
        }
    }
    if (changed)
        emit registeredFilesChanged(m_files);
    if (initializeAfterRegistration)
        initialize();
}

void HelpManager::unregisterFile(const QString& file, bool initializeAfterRegistration)
{
    if (m_files.removeAll(file) == 0)
        return;
    if (m_engine) {
        const QString ns = QHelpEngineCore::namespaceName(diskCopyOf(file, nullptr));
        if (!ns.isEmpty())
            m_engine->unregisterDocumentation(ns);
    }
    emit registeredFilesChanged(m_files);
    if (initializeAfterRegistration)
        initialize();
}

QString HelpManager::collectionFile() const
{
    return CorvexaApplication::applicationSessionPath() + QStringLiteral("/help/help_collection.qhc");
}

QHelpEngine* HelpManager::helpEngine()
{
    if (!m_engine) {
        QDir().mkpath(QFileInfo(collectionFile()).absolutePath());
        m_engine = new QHelpEngine(collectionFile(), this);
        // The collection is ours to write: files are registered into it.
        m_engine->setReadOnly(false);
    }
    return m_engine;
}

bool HelpManager::initialize(QString* error)
{
    QStringList problems;
    QHelpEngine* engine = helpEngine();
    if (!engine->setupData())
        problems << tr("Cannot open the help collection %1: %2").arg(collectionFile(), engine->error());
    const QStringList known = engine->registeredDocumentations();
    for (const QString& file : std::as_const(m_files)) {
        QString copyError;
        const QString onDisk = diskCopyOf(file, &copyError);
        if (onDisk.isEmpty()) {
            problems << copyError;
            continue;
        }
        const QString ns = QHelpEngineCore::namespaceName(onDisk);
        if (ns.isEmpty()) {
            problems << tr("%1 is not a compiled help file.").arg(file);
            continue;
        }
        // A newer copy of the same documentation replaces the registered one.
        if (known.contains(ns) && engine->documentationFileName(ns) != onDisk)
            engine->unregisterDocumentation(ns);
        if (!engine->registeredDocumentations().contains(ns) && !engine->registerDocumentation(onDisk))
            problems << tr("Cannot register the help file %1: %2").arg(file, engine->error());
    }
    if (!problems.isEmpty()) {
        for (const QString& problem : std::as_const(problems))
            qWarning("%s", qPrintable(problem));
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

QStringList HelpManager::registeredNamespaces()
{
    helpEngine()->setupData();
    return helpEngine()->registeredDocumentations();
}

void HelpManager::requestUrlDisplay(const QUrl& url, bool ensureVisible)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&HelpManager::forwardRequestUrlDisplay))) {
        emit forwardRequestUrlDisplay(url, ensureVisible);
        return;
    }
    showInHelpWindow(url);
}

QTextBrowser* HelpManager::helpWindow() const
{
    return m_window;
}

// A page that is not in the collection (its help file was never registered
// or could not be) is named to the user instead of an empty window.
void HelpManager::showInHelpWindow(const QUrl& url)
{
    QHelpEngine* engine = helpEngine();
    engine->setupData();
    const bool found = url.scheme() == QLatin1String("qthelp") ? !engine->fileData(url).isEmpty()
                                                               : url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
    if (!found) {
        Core::Questions::warning(nullptr, tr("Help Not Available"),
                                 tr("The help page %1 is not in the help collection: the help file that holds it "
                                    "is not installed or not registered.")
                                     .arg(url.toString()));
        return;
    }
    if (!m_window) {
        m_window = new HelpPageBrowser(engine);
        m_window->setObjectName(QStringLiteral("helpWindow"));
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setWindowTitle(tr("Help"));
        m_window->resize(800, 600);
    }
    m_window->setSource(url);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QString HelpManager::diskCopyOf(const QString& file, QString* error) const
{
    if (!file.startsWith(QLatin1Char(':'))) {
        if (QFileInfo::exists(file))
            return QFileInfo(file).absoluteFilePath();
        if (error)
            *error = tr("The help file %1 does not exist.").arg(file);
        return QString();
    }
    const QString target = QFileInfo(collectionFile()).absolutePath() + QLatin1Char('/')
        + QFileInfo(file).fileName();
    QFile source(file);
    QFile existing(target);
    if (existing.exists() && existing.size() == source.size() && source.open(QIODevice::ReadOnly)
        && existing.open(QIODevice::ReadOnly) && source.readAll() == existing.readAll())
        return target;
    source.close();
    existing.close();
    Core::GuardedRemoval::removeFile(target, QFileInfo(target).absolutePath(), nullptr);
    if (!source.copy(target)) {
        if (error)
            *error = tr("Cannot copy the help file %1 to %2: %3").arg(file, target, source.errorString());
        return QString();
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

} // namespace CoreGui
