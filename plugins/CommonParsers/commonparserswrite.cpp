#include "commonparsers.h"

#include "overridecursor.h"

#include <archiving/xmlnamespaces.h>
#include <interfaces/idesign.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/task.h>
#include <corvexacore/xmltext.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Writing a design file: the IP-XACT envelope around the design's own export.
// A design that was read from or written to a file before writes into that
// file's text, so content the design does not own survives every save.

namespace Plugins {

namespace {

using Core::Interfaces::IExportable;
using TervalonCore::Interfaces::IDesign;

const char kDesignFileLockSuffix[] = "tvd.xml.lck";

QDomElement freshRoot(QDomDocument* doc)
{
    QDomElement root = doc->createElement(QStringLiteral("spirit:component"));
    const QString spirit = QLatin1String(TervalonCore::Constants::SPIRIT_NAMESPACE_URI);
    root.setAttribute(QStringLiteral("xmlns:spirit"), spirit);
    root.setAttribute(QStringLiteral("xmlns:xsi"), QLatin1String(TervalonCore::Constants::XSI_NAMESPACE_URI));
    root.setAttribute(QStringLiteral("xmlns:schemaLocation"),
                      spirit + QLatin1Char(' ') + spirit + QStringLiteral("/index.xsd"));
    doc->appendChild(root);
    return root;
}

QString prologue()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Created by ")
        + QCoreApplication::applicationName() + QStringLiteral(" v") + QCoreApplication::applicationVersion()
        + QStringLiteral(" on ") + QDateTime::currentDateTime().toString(Qt::TextDate) + QStringLiteral("-->\n");
}

// The text in front of the root element of a cached document (declaration,
// comments, document type), as it was: the DOM does not keep all of it. Empty
// when the text cannot be split there.
QString cachedPrologue(const QString& text)
{
    int at = 0;
    while (true) {
        at = text.indexOf(QLatin1Char('<'), at);
        if (at < 0)
            return QString();
        if (text.mid(at, 4) == QLatin1String("<!--")) {
            at = text.indexOf(QStringLiteral("-->"), at);
        } else if (text.mid(at, 2) == QLatin1String("<?")) {
            at = text.indexOf(QStringLiteral("?>"), at);
        } else if (text.mid(at, 9) == QLatin1String("<!DOCTYPE")) {
            const int subset = text.indexOf(QLatin1Char('['), at);
            const int end = text.indexOf(QLatin1Char('>'), at);
            at = subset >= 0 && subset < end ? text.indexOf(QStringLiteral("]>"), subset) : end;
        } else {
            return text.left(at);
        }
        if (at < 0)
            return QString();
    }
}

// The file is always written as UTF-8: a cached foreign document that
// declared another encoding would otherwise be misread on its next opening.
QString declaredUtf8(const QString& prologue)
{
    static const QRegularExpression declaration(
        QStringLiteral("^(\\s*<\\?xml[^>]*encoding\\s*=\\s*)([\"'])[^\"']*\\2"));
    QString result = prologue;
    return result.replace(declaration, QStringLiteral("\\1\\2UTF-8\\2"));
}

// Another running workbench that holds the design file's lock has the design
// open for writing: its file is not ours to replace.
bool lockedByAnotherProcess(const QString& target, QString* summary)
{
    const Core::FileLocker locker{QString::fromLatin1(kDesignFileLockSuffix)};
    if (!locker.isFileLocked(target) || locker.isLockedByThisProcess(target))
        return false;
    *summary = locker.lastLockSummary(target, QStringLiteral(", "));
    return true;
}

// A fresh document gets the declaration and the "Created by" comment; a
// reused one keeps the text in front of its root element.
QString documentText(const QString& serialized, const QString& cache)
{
    if (cache.isEmpty())
        return prologue() + serialized;
    const QString cached = cachedPrologue(cache);
    if (cached.isEmpty())
        return serialized;
    return declaredUtf8(cached) + serialized.mid(cachedPrologue(serialized).size());
}

const char kUnreadContentBackup[] = "cvx.unreadContentBackup";

// Before the design file that the reading could not take whole is rewritten
// for the first time, its content as it stands is copied beside it. An
// existing backup is never replaced: it holds the oldest content, and every
// rewrite since kept what could not be read. False (with the reason logged)
// when the copy could not be made: the file is then not rewritten.
bool keepBackupOfUnreadFile(IDesign* design, const QString& target, Core::Task* saving)
{
    QObject* object = design->objectBase();
    const QStringList reasons = object->property(TervalonCore::Interfaces::DesignUnreadContentProperty).toStringList();
    if (reasons.isEmpty() || !object->property(kUnreadContentBackup).toString().isEmpty()
        || !QFileInfo(target).isFile()
        || !Core::FileUtils::comparePaths(QFileInfo(target).absoluteFilePath(),
                                          QFileInfo(design->designFilePath()).absoluteFilePath(), Qt::CaseSensitive))
        return true;
    QFile original(target);
    if (!original.open(QIODevice::ReadOnly)) {
        saving->logError(QCoreApplication::translate("Plugins::CommonParsers",
                                                     "The design file was not written: it could not be read to keep "
                                                     "a backup of it (%1).")
                             .arg(original.errorString()));
        return false;
    }
    const QByteArray content = original.readAll();
    const QString backup = target + QStringLiteral(".tervalon_backup");
    if (!QFileInfo::exists(backup)) {
        QString error;
        if (!Core::SafeFileWriter::writeFile(backup, content, &error)) {
            saving->logError(QCoreApplication::translate("Plugins::CommonParsers",
                                                         "The design file was not written: no backup of it could be "
                                                         "kept at %1 (%2).")
                                 .arg(backup, error));
            return false;
        }
    }
    object->setProperty(kUnreadContentBackup, backup);
    saving->logMessage(QCoreApplication::translate("Plugins::CommonParsers",
                                                   "The design file could not be read whole when it was opened (%1). "
                                                   "Its content as read is kept in %2.")
                           .arg(reasons.join(QStringLiteral(" ")), backup),
                       Logging::Logger::Warning);
    return true;
}

} // namespace

bool CommonParsers::parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                      TervalonCore::DesignItems items, DesignParserOption options,
                                      Core::Interfaces::ITask* task)
{
    if (!design)
        return false;
    const QString file_name = QFileInfo(file_path).fileName();
    if (isDesignFileName(file_name) || isIpXactFileName(file_name))
        return writeDesignFile(design, file_path, items, options, task);
    if (file_path.isEmpty() && format == designFileFormatName()) {
        const QString target = design->workingFolderPath() + QDir::separator() + design->designName()
            + QStringLiteral(".tvd.xml");
        return writeDesignFile(design, target, items, options, task);
    }
    if (format == archiveFormatName())
        return exportDesignArchive(design, file_path, items, task);
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                            tr("Output file type not supported by ") + pluginName()
                                                + tr(". File name: ") + file_path + tr(", File type description: ")
                                                + format);
    return false;
}

QDomElement CommonParsers::prepareEnvelope(IDesign* design, QDomDocument* doc, bool* reused,
                                           Core::Task* saving) const
{
    *reused = false;
    const QString cache = design->importedFileContentsCache();
    if (!cache.isEmpty()) {
        QString error;
        int line = 0;
        int column = 0;
        if (Core::XmlText::parse(doc, cache, &error, &line, &column) && !doc->documentElement().isNull()) {
            *reused = true;
        } else {
            saving->logError(tr("The cached design component file could not be parsed by QDomDocument. Error on "
                                "line %1 column %2: %3. This cached file will be ignored and overwritten.")
                                 .arg(line)
                                 .arg(column)
                                 .arg(error));
            *doc = QDomDocument(QStringLiteral("component"));
        }
    }
    QDomElement root = *reused ? doc->documentElement() : freshRoot(doc);
    root.setAttribute(QStringLiteral("xmlns:tervalon"), QLatin1String(TervalonCore::Constants::TERVALON_NAMESPACE_URI));
    return root;
}

bool CommonParsers::writeDesignFile(IDesign* design, const QString& target, TervalonCore::DesignItems items,
                                    DesignParserOption options, Core::Interfaces::ITask* task)
{
    Core::Task* saving = namedTask(QStringLiteral("Saving"));
    saving->setDisplayName(tr("Saving") + QStringLiteral(": ") + design->designName());
    saving->startTask(-1, saving->displayName(), Logging::Logger::Info);
    if (task)
        saving->setParentTask(task);
    const auto finish = [saving](bool result) {
        saving->completeTask(Core::Interfaces::ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        saving->removeParentTask();
        return result;
    };

    QString lock_summary;
    if (lockedByAnotherProcess(target, &lock_summary)) {
        saving->logError(tr("The design file is locked by another process and was not written: %1 (%2)")
                             .arg(target, lock_summary));
        return finish(false);
    }
    // The new content replaces the file only once it is complete, so a
    // failed export never leaves a truncated or half-written design file.
    Core::SafeFileWriter writer(target);
    if (!QFileInfo(target).absoluteDir().exists() || !writer.open()) {
        saving->logError(tr("Failed to open design input file: %1").arg(target));
        return finish(false);
    }
    OverrideCursor cursor;

    QDomDocument doc(QStringLiteral("component"));
    bool reused = false;
    QDomElement root = prepareEnvelope(design, &doc, &reused, saving);

    const TervalonCore::DesignItems previous_items = design->exportItemFlags();
    design->setExportParserOptions(options);
    design->setExportItemFlags(items);
    design->setExportTask(saving);
    design->setExportTargetPath(QFileInfo(target).path());
    const IExportable::ExportResultFlags result = design->exportXml(&doc, &root);
    design->setExportTargetPath(QString());
    design->setExportParserOptions(DesignParserOption());
    design->clearExportTask();
    design->setExportItemFlags(previous_items);

    if (IExportable::isFailure(result)) {
        writer.cancel();
        saving->logError(tr("Failed to parse design to output file: %1").arg(target));
        return finish(false);
    }
    QString serialized;
    QString xml_error;
    if (!Core::XmlText::serialize(doc, 2, &serialized, &xml_error)) {
        writer.cancel();
        saving->logError(tr("Failed to write design file: %1 (%2)").arg(target, xml_error));
        return finish(false);
    }
    const QString text = documentText(serialized, reused ? design->importedFileContentsCache() : QString());
    if (!keepBackupOfUnreadFile(design, target, saving)) {
        writer.cancel();
        return finish(false);
    }
    QString write_error;
    if (!writer.write(text.toUtf8()) || !writer.commit(&write_error)) {
        saving->logError(tr("Failed to write design file: %1 (%2)").arg(target, write_error));
        return finish(false);
    }

    saving->logMessage(tr("Successfully parsed design to output file: %1").arg(target), Logging::Logger::Info);
    const QString native = QDir::toNativeSeparators(target);
    design->setDesignPropertyValue(QStringLiteral("Design Component File Path"), native, true, false,
                                   Core::CorvexaCategory(QStringLiteral("Design Details")));
    Core::ObjectManager::setSharedProperty(design->objectBase(), QStringLiteral("cvx.role.Tooltip"), native);
    design->setImportedFileContentsCache(text);
    return finish(true);
}

} // namespace Plugins
