#include "helpmanager.h"

#include "corvexaapplication.h"

#include <corvexacore/guardedremoval.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>

namespace CoreGui {

HelpManager::HelpManager(QObject* parent)
    : QObject(parent)
{
}

HelpManager::~HelpManager() = default;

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
    emit forwardRequestUrlDisplay(url, ensureVisible);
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
