#include "commonparsers.h"
#include "commonparsersdata.h"

#include <archiving/zipper.h>
#include <designs/design.h>
#include <designs/designfilereader.h>
#include <designs/designreadingstop.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignrepositories.h>
#include <manager/designmanager.h>
#include <operations/locker.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexacore/xmltext.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// Reading a design file or a foreign IP-XACT component into a new design:
// the parser finds the design type, has "Design Factory" create the design,
// hands it the document, takes the design file's lock and keeps the file's
// text for the next save.

namespace Plugins {

namespace {

using Core::Interfaces::IExportable;
using Core::Interfaces::ITask;
using TervalonCore::Interfaces::IDesign;

const char kDesignFactory[] = "Design Factory";
const char kCustomDesign[] = "Custom Design";
const char kChangedOnLoad[] = "Changed On Load";
const char kDesignFileLockSuffix[] = "tvd.xml.lck";
const char kComponentTag[] = "spirit:component";

// The value of the "DesignType" parameter of the product's vendor extension;
// empty for a file this workbench did not write.
QString designTypeOf(const QDomElement& root)
{
    const QDomElement list = root.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"))
                                 .firstChildElement(QStringLiteral("spirit:parameters"));
    for (QDomElement parameter = list.firstChildElement(); !parameter.isNull();
         parameter = parameter.nextSiblingElement()) {
        if (parameter.tagName() != QLatin1String("spirit:parameter"))
            continue;
        const QDomElement value = parameter.firstChildElement(QStringLiteral("spirit:value"));
        if (parameter.firstChildElement(QStringLiteral("spirit:name")).text() == QLatin1String("DesignType")
            && !value.isNull())
            return value.text();
    }
    return QString();
}

// What a design file is: an IP-XACT component whose elements carry the
// prefix "spirit:", the only one the design reads and writes. Empty for such
// a root; otherwise why the file holds no design. A file of any other root
// (notes, a tool's settings) is no design, and neither is a component of a
// schema written with another prefix: read, it would give an empty design,
// and written, elements of a prefix it never declares.
QString contentRefusal(const QString& input_file, const QString& root_tag)
{
    if (root_tag == QLatin1String(kComponentTag))
        return QString();
    if (root_tag.section(QLatin1Char(':'), -1) == QLatin1String("component"))
        return QCoreApplication::translate("Plugins::CommonParsers",
                                           "%1 holds an IP-XACT component of a schema this program does not read: "
                                           "its root element is <%2>, and a design file's is <%3>. It was not "
                                           "opened, and nothing was written.")
            .arg(input_file, root_tag, QLatin1String(kComponentTag));
    return QCoreApplication::translate("Plugins::CommonParsers",
                                       "%1 holds no design: its root element is <%2>, and a design file is an "
                                       "IP-XACT component (<%3>). It was not opened, and nothing was written.")
        .arg(input_file, root_tag, QLatin1String(kComponentTag));
}

// The name of the file's root element, read up to its start tag alone; empty
// when the file is no regular file, cannot be read or is no XML up to there
// (the full reading then says why).
QString rootElementName(const QString& input_file)
{
    if (!QFileInfo(input_file).isFile())
        return QString();
    QFile file(input_file);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.qualifiedName().toString();
    }
    return QString();
}

// The text of the file as its XML declaration encodes it (UTF-8 without one).
QString decodedText(const QByteArray& bytes, const QDomDocument& doc)
{
    const QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml")) {
        const QString data = first.toProcessingInstruction().data();
        const int at = data.indexOf(QStringLiteral("encoding="));
        if (at >= 0 && at + 9 < data.size()) {
            const QChar quote = data.at(at + 9);
            const QString name = data.mid(at + 10).section(quote, 0, 0);
            QStringDecoder decoder(name.toLatin1().constData());
            if (decoder.isValid())
                return decoder.decode(bytes);
        }
    }
    return QString::fromUtf8(bytes);
}

// The whole file. A buffer of many megabytes is asked to be backed by huge
// pages before the read fills it: filled one small page at a time, the
// page faults alone took a tenth of the open of a large design.
QByteArray readDesignBytes(QFile& file)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr qint64 kHugePage = 2 * 1024 * 1024;
    const qint64 size = file.size();
    if (size < 4 * kHugePage || size > Core::XmlText::MaximumSize)
        return file.readAll();
    QByteArray bytes(size, Qt::Uninitialized);
    const quintptr first = (quintptr(bytes.data()) + kHugePage - 1) & ~quintptr(kHugePage - 1);
    const quintptr last = (quintptr(bytes.data()) + quintptr(size)) & ~quintptr(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // Read in slices, between which the window is kept painted.
    constexpr qint64 kSlice = 8 * 1024 * 1024;
    qint64 done = 0;
    while (done < size) {
        const qint64 read = file.read(bytes.data() + done, qMin(size - done, kSlice));
        if (read <= 0)
            break;
        done += read;
        Core::LongOperation::keepAlive();
    }
    // What readAll() would give: up to the end, also of a file that grew.
    bytes.truncate(done);
    bytes += file.readAll();
    return bytes;
#else
    return file.readAll();
#endif
}

void deleteImported(QList<QPointer<QObject>>& imported)
{
    for (const QPointer<QObject>& object : std::as_const(imported))
        delete object.data();
    imported.clear();
}

} // namespace

IDesign* CommonParsers::parseDesignFromFile(const QString& input_file, const QString& format,
                                            TervalonCore::DesignItems items, DesignParserOption options,
                                            ITask* task)
{
    d->lastFileTask = nullptr;
    d->lastFailure.clear();
    d->lastCancelled = false;
    d->lastNotes.clear();
    if (input_file.isEmpty())
        return nullptr;
    const QFileInfo info(input_file);
    if (isDesignFileName(info.fileName()) || isIpXactFileName(info.fileName()))
        return readDesignFile(input_file, items, options, task);
    if (TervalonCore::Zipper::isValidExtension(info.completeSuffix()) && format == archiveFormatName())
        return readDesignArchive(input_file, items, options, task);
    d->lastFailure = tr("Input file type not supported by plugin \"") + pluginName() + tr("\". File name: ")
        + input_file + tr(", File type description: ") + format;
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, d->lastFailure);
    return nullptr;
}

IDesign* CommonParsers::alreadyOpenDesign(const QString& input_file) const
{
    for (IDesign* design : TervalonCore::DesignManager::instance()->openDesigns()) {
        // Through a link, too: one file is one design.
        if (design
            && (Core::FileUtils::comparePaths(design->designFilePath(), input_file, Qt::CaseInsensitive)
                || Core::FileUtils::isSameFile(design->designFilePath(), input_file)))
            return design;
    }
    return nullptr;
}

bool CommonParsers::loadDocument(const QString& input_file, Core::Task* opening,
                                 TervalonCore::DesignFileReader* reader, QDomDocument* doc, bool* streamed,
                                 QByteArray* content, QByteArray* fingerprint)
{
    QFile file(input_file);
    // Opening a FIFO or a device for reading may wait for ever for a writer:
    // only a regular file is opened.
    const QFileInfo info(input_file);
    if (info.exists() && !info.isFile()) {
        opening->logError(tr("Cannot open input design file: ") + input_file
                          + (info.isDir() ? tr(" (it is a folder)") : tr(" (it is not a regular file)")));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        opening->logError(QFileInfo::exists(input_file)
                              ? tr("Cannot open input design file: ") + input_file + QStringLiteral(" (")
                                    + file.errorString() + QLatin1Char(')')
                              : tr("Input design file does not exist. Cannot open it: ") + input_file);
        return false;
    }
    const QByteArray bytes = readDesignBytes(file);
    file.close();
    // The fingerprint, a fair part of an open, is worked out on another
    // thread while the text is read: both only read the bytes. A fingerprint
    // not started when it is needed is worked out here. For a file of
    // hundreds of MB it takes seconds: it is given up with the reading when
    // the program is to end meanwhile.
    QFuture<QByteArray> print = QtConcurrent::run([bytes] {
        return TervalonCore::Design::designFileFingerprint(bytes, &TervalonCore::DesignReadingStop::isRequested);
    });
    // The reader takes a well-formed UTF-8 file; anything else, and the
    // messages of a broken file, come from the document parse.
    *streamed = reader->read(bytes);
    // The window is kept painted while the fingerprint is still being worked out.
    while (print.isRunning()) {
        Core::LongOperation::keepAlive();
        QThread::msleep(2);
    }
    *fingerprint = print.result();
    if (TervalonCore::DesignReadingStop::isRequested()) {
        opening->logError(Core::ProgramEnd::givenUpText(tr("The reading of %1").arg(input_file)));
        return false;
    }
    if (*streamed) {
        *content = bytes;
        return true;
    }
    QString error;
    int line = 0;
    int column = 0;
    if (!Core::XmlText::parse(doc, bytes, &error, &line, &column)) {
        opening->logError(tr("The input file \"") + input_file
                          + tr("\" could not be parsed by QDomDocument. Error on line %1 column %2: %3")
                                .arg(line)
                                .arg(column)
                                .arg(error));
        return false;
    }
    // A UTF-8 file is kept as its bytes; another encoding as its text in UTF-8.
    if (Core::XmlText::declaresUtf8(bytes) && !bytes.startsWith("\xEF\xBB\xBF"))
        *content = bytes;
    else
        *content = decodedText(bytes, *doc).toUtf8();
    return true;
}

QString CommonParsers::chooseForeignDesignType(DesignParserOption options) const
{
    const QStringList types = TervalonCore::DesignManager::instance()->designTypeNames();
    if (options.testFlag(SilentParsing) || types.isEmpty())
        return QLatin1String(kCustomDesign);
    // Through the question seam: in the command-line style nothing is shown
    // and the answer that changes nothing (a custom design) is taken.
    bool ok = false;
    const QString chosen = Core::Questions::getItem(
        nullptr, tr("Please Select Design Type"),
        tr("Your design was not saved by Tervalon Workspace.<br><br>Therefore you need to help Tervalon identify "
           "the type<br>of design you are opening.<br><br>Available design types:"),
        types, 0, false, &ok);
    return ok && !chosen.isEmpty() ? chosen : QLatin1String(kCustomDesign);
}

IDesign* CommonParsers::createDesign(const QString& input_file, const QString& type, Core::Task* opening)
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QString factory = QLatin1String(kDesignFactory);
    if (!pool->factoryReference(factory)) {
        opening->logError(
            tr("Failed to find factory \"%1\" needed to produce design. This file will not be parsed.").arg(factory));
        return nullptr;
    }
    QObject* object = pool->createInstance(Core::InstanceFactoryInfo(factory, type, QFileInfo(input_file).baseName()));
    if (!object) {
        opening->logError(tr("Failed to find instance tag \"%1\" needed to produce design in factory \"%2\". This "
                             "file will not be parsed.")
                              .arg(type, factory));
        return nullptr;
    }
    object->setObjectName(QFileInfo(input_file).baseName());
    auto* design = qobject_cast<IDesign*>(object);
    if (!design) {
        delete object;
        opening->logError(tr("Failed to construct design during design file parsing. The design could not be "
                             "constructed by factory \"%1\". This file will not be parsed.")
                              .arg(factory));
    }
    return design;
}

bool CommonParsers::importDocument(IDesign* design, TervalonCore::DesignFileReader* reader, QDomDocument* doc,
                                   const QByteArray& content, const QString& folder, TervalonCore::DesignItems items,
                                   DesignParserOption options, Core::Task* opening)
{
    design->setExportTask(opening);
    design->setExportParserOptions(options);
    design->setExportItemFlags(items);
    design->setExportTargetPath(folder);
    QList<QPointer<QObject>> imported;
    IExportable::ExportResultFlags result = IExportable::Complete;
    auto* own = dynamic_cast<TervalonCore::Design*>(design);
    if (reader && own) {
        result = own->importXml(reader, imported);
    } else {
        // Another kind of design reads the whole document.
        if (reader && !TervalonCore::DesignFileReader::readDocument(content, doc))
            result = IExportable::Failed;
        QDomElement root = doc->documentElement();
        if (!IExportable::isFailure(result))
            result = design->importXml(doc, &root, imported);
    }
    design->setExportTargetPath(QString());
    design->setExportParserOptions(DesignParserOption());
    design->setExportItemFlags(TervalonCore::AllDesignItems);
    design->clearExportTask();
    if (!IExportable::isFailure(result))
        return true;
    deleteImported(imported);
    return false;
}

// Where nobody can be asked to break the lock, the answer names who holds it
// (user, host, process) and what lets the design open.
QString CommonParsers::lockedWithoutQuestionMessage(const QString& input_file)
{
    const Core::FileLocker locker{QLatin1String(kDesignFileLockSuffix)};
    return tr("Design file is locked, cannot open it in silent execution mode: ") + input_file
           + tr(". %1. It opens once that program closes the design.")
                 .arg(locker.lastLockSummary(input_file, QStringLiteral(", ")));
}

// False when the file is locked and the lock stays: the design is then not opened.
bool CommonParsers::resolveExistingLock(const QString& input_file, DesignParserOption options, Core::Task* opening)
{
    const Core::FileLocker locker{QLatin1String(kDesignFileLockSuffix)};
    if (options.testFlag(SkipLockCheck))
        return true;
    // A lock that names no live instance of this program is broken when the
    // design takes its own lock.
    const QString stale = locker.staleReason(input_file);
    if (!stale.isEmpty()) {
        opening->logMessage(tr("Breaking the stale lock of design file %1: %2").arg(input_file, stale),
                            Logging::Logger::Warning);
        return true;
    }
    if (!locker.isFileLocked(input_file) || locker.isLockedByThisProcess(input_file))
        return true;
    // A lock file that cannot be read names no holder to ask about or to
    // wait for: the design opens read-only, and says why.
    if (!locker.lockInfo(input_file).readable)
        return true;
    if (Core::Questions::isCommandLine()) {
        opening->logError(lockedWithoutQuestionMessage(input_file));
        return false;
    }
    const QString file_name = QFileInfo(input_file).fileName();
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, tr("Unlock Design \"%1\"?").arg(file_name),
        tr("The design you are trying to open is currently locked on your local machine.<br><br>")
            + locker.lastLockSummary(input_file, QStringLiteral("<br>")),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel,
        tr("Do you want to break the lock in order to continue opening it?"));
    if (answer != QMessageBox::Yes) {
        opening->logError(tr("Design file is locked, you decided not to release the lock: ") + input_file);
        return false;
    }
    if (!locker.unlockFile(input_file)) {
        Core::Questions::critical(nullptr, tr("Failed To Unlock Design \"%1\"?").arg(file_name),
                                  tr("Failed to unlock design file. This design cannot be opened, please remove the "
                                     "lock manually and try again."));
        opening->logError(tr("Failed to break existing lock on design file."));
        return false;
    }
    opening->logMessage(tr("Successfully broke existing lock on design file."), Logging::Logger::Info);
    return true;
}

// The lock is taken before the file is read, so that what the design holds
// is what the file held while nobody else could write it. False when the
// design is not to be opened; otherwise *taken says whether this call made
// the lock (to be released when the opening fails) and *held whether the
// design holds it at all: one that does not is opened read-only.
bool CommonParsers::takeDesignFileLock(const QString& input_file, DesignParserOption options, Core::Task* opening,
                                       bool* taken, bool* held, QString* error)
{
    *taken = false;
    *held = false;
    const Core::FileLocker locker{QLatin1String(kDesignFileLockSuffix)};
    if (locker.isLockedByThisProcess(input_file)) {
        // Left by a design of this process that is gone: the new one takes it over.
        *taken = true;
        *held = true;
        return true;
    }
    if (!resolveExistingLock(input_file, options, opening))
        return false;
    *taken = *held = locker.lockFile(input_file, error);
    if (*held) {
        opening->logMessage(tr("Successfully locked design file."), Logging::Logger::Info);
        return true;
    }
    // Another program took the lock between the check and this call: the
    // same rules as for a lock found at once.
    if (locker.isFileLocked(input_file) && locker.lockInfo(input_file).readable && !options.testFlag(SkipLockCheck)
        && Core::Questions::isCommandLine()) {
        opening->logError(lockedWithoutQuestionMessage(input_file));
        return false;
    }
    return true;
}

// The Opening task's log alone goes unseen: a file that cannot be read (this
// user may not read it, a FIFO or a folder stands there, its text is no
// design) is named with the reason in the log and in a box, as a file this
// user cannot write is. The command line has the reason in its answer.
void CommonParsers::reportUnreadable(const QString& input_file, const Core::Task* opening,
                                     DesignParserOption options)
{
    if (Core::Questions::isCommandLine() || TervalonCore::DesignReadingStop::isRequested())
        return;
    const QStringList errors = opening->lastErrorMessages(1);
    const QString reason = errors.isEmpty() ? tr("The design file %1 could not be read.").arg(input_file)
                                            : errors.constLast();
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, reason);
    if (!options.testFlag(SilentParsing) && !options.testFlag(SkipLockCheck))
        Core::Questions::warning(nullptr, tr("Design Not Opened"), reason);
}

// Whoever holds the lock may write the file; without it this design must not,
// so it is opened read-only.
void CommonParsers::settleDesignFileLock(IDesign* design, const QString& input_file, bool held,
                                         const QString& lock_error, const QString& unwritable,
                                         DesignParserOption options, Core::Task* opening)
{
    design->setDesignFilePath(input_file);
    if (held)
        return;
    if (!options.testFlag(SkipLockCheck) && unwritable.isEmpty())
        opening->logWarning(tr("Failed to lock design file"));
    design->setForcedReadOnly(true);
    const QString read_only = unwritable.isEmpty()
        ? tr("The design is opened read-only because its design file could not be locked: ") + lock_error
        : tr("The design is opened read-only because this user cannot write its design file %1: %2.")
              .arg(input_file, unwritable);
    opening->logWarning(read_only);
    // Said where the user opened it: nothing can be saved to the file.
    if (options.testFlag(SkipLockCheck))
        return;
    d->lastNotes << read_only;
    if (!Core::Questions::isCommandLine())
        Core::Questions::warning(nullptr, tr("Design Opened Read-Only"), read_only);
}

// The recovery copy of the design file, when there is one and the user takes
// it; empty otherwise. Without anybody to ask, the design file is read as it
// is and the log says where the changes are.
QString CommonParsers::acceptedRecoveryCopy(const QString& input_file, Core::Task* opening) const
{
    const QString recovery = TervalonCore::DesignManager::recoveryCopyPath(input_file);
    if (!QFileInfo(recovery).isFile())
        return QString();
    const QString when = QFileInfo(recovery).lastModified().toString(Qt::TextDate);
    if (Core::Questions::isCommandLine()) {
        opening->logWarning(tr("When this design was last open (%1) it had changes that could not be saved; they "
                               "are kept in %2. To take them, close the design and open it in the workbench, or "
                               "replace its design file with that copy.")
                                .arg(when, recovery));
        return QString();
    }
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, tr("Unsaved Changes Kept"),
        tr("When design file %1 was last open (%2), its design had changes that could not be saved. They were "
           "kept in %3.")
            .arg(input_file, when, recovery),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
        tr("Do you want to open the design with those changes? Its design file changes only when you save."));
    if (answer == QMessageBox::Yes)
        return recovery;
    opening->logMessage(tr("The design is opened as saved; the changes kept in %1 stay there.").arg(recovery),
                        Logging::Logger::Info);
    return QString();
}

// Changes kept in this program's session folder when the design was last
// closed here without being able to save them (it was read-only, or another
// program held its file) are named at every opening while they are there:
// nothing else leads the user to them.
void CommonParsers::noteChangesKeptInSession(IDesign* design, const QString& input_file, Core::Task* opening)
{
    const QString kept = TervalonCore::DesignManager::sessionRecoveryCopyPath(design, input_file);
    if (!QFileInfo(kept).isFile())
        return;
    const QString note = tr("When design \"%1\" was last closed here (%2), it had changes that could not be saved "
                            "to its design file %3. They are kept in %4; open that file to take them over.")
                             .arg(design->designName(), QFileInfo(kept).lastModified().toString(Qt::TextDate),
                                  input_file, kept);
    opening->logWarning(note);
    d->lastNotes << note;
    if (!Core::Questions::isCommandLine())
        Core::Questions::information(nullptr, tr("Unsaved Changes Kept"), note);
}

void CommonParsers::addRequestedItems(IDesign* design, const QString& input_file, const QString& folder,
                                      DesignParserOption options, Core::Task* opening)
{
    design->startProcessingCycle();
    QString error;
    if (options.testFlag(AddInputFileToDesign)) {
        if (design->addDesignFile(input_file, QString(), &error, true, QString(), false))
            opening->logMessage(tr("Successfully added parsed input design file to design."), Logging::Logger::Info);
        else
            opening->logMessage(tr("Warning: Failed to add parsed input design file to design. Error: ") + error,
                                Logging::Logger::Info);
    }
    if (options.testFlag(AddInputFileFolderToDesign)) {
        error.clear();
        if (design->addDesignFolder(folder, QString(), &error, true, QString(), true, false, true))
            opening->logMessage(tr("Successfully added parsed input design file's folder to design."),
                                Logging::Logger::Info);
        else
            opening->logMessage(tr("Warning: Failed to add parsed input design file's' folder to design. Error: ")
                                    + error,
                                Logging::Logger::Info);
    }
    design->endProcessingCycle(true);
}

void CommonParsers::settleModificationState(IDesign* design, bool foreign, Core::Task* opening)
{
    QObject* object = design->objectBase();
    const Core::SharedProperty changed = Core::ObjectManager::getSharedProperty(object, QLatin1String(kChangedOnLoad));
    if (foreign) {
        // What the reading made of it (a design type, a structure) is no
        // change of the user's: nothing is to be saved, at the end or
        // before, until the user changes the design.
        design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners | Core::Interfaces::IModificationNotifier::NotifySubjects, true);
        Core::ObjectManager::setSharedProperty(object, QStringLiteral("Changed On Load Check Done"), true);
        opening->logMessage(tr("%1 was not written by this program. It stays as it is until you save the design, "
                               "which keeps a copy of it and says what it changed.")
                                .arg(design->designFilePath()),
                            Logging::Logger::Info);
        return;
    }
    if (!changed.isValid()) {
        design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners | Core::Interfaces::IModificationNotifier::NotifySubjects, true);
        return;
    }
    if (!changed.value().toBool())
        return;
    opening->logMessage(tr("Design was modified during the loading process. The design's modification state will "
                           "be updated accordingly."),
                        Logging::Logger::Info);
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners | Core::Interfaces::IModificationNotifier::NotifySubjects, true);
    design->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, true);
    Core::ObjectManager::setSharedProperty(object, QStringLiteral("Changed On Load Check Done"), true);
}

IDesign* CommonParsers::readDesignFile(const QString& input_file, TervalonCore::DesignItems items,
                                       DesignParserOption options, ITask* task)
{
    if (IDesign* open = alreadyOpenDesign(input_file))
        return open;

    Core::Task* opening = namedTask(QStringLiteral("Opening"));
    d->lastFileTask = opening;
    opening->setDisplayName(tr("Opening") + QStringLiteral(": ") + QFileInfo(input_file).fileName());
    opening->startTask(-1, opening->displayName(), Logging::Logger::Info);
    if (task)
        opening->setParentTask(task);
    const auto fail = [opening](ITask::TaskResult result, bool detach) -> IDesign* {
        opening->completeTask(result, QString(), Logging::Logger::Info);
        if (detach)
            opening->removeParentTask();
        return nullptr;
    };

    // A file that holds no design is refused before anything is made or
    // written: no lock beside it, no design to save into it at the end.
    const auto refuse = [&](const QString& refusal) {
        opening->logError(refusal);
        reportUnreadable(input_file, opening, options);
        return fail(ITask::TaskResultDependantOnLog, false);
    };
    if (const QString root = rootElementName(input_file); !root.isEmpty()) {
        if (const QString refusal = contentRefusal(input_file, root); !refusal.isEmpty())
            return refuse(refusal);
    }

    // Nothing to lock for a file that is not there; the reading says so. A
    // file this user cannot write is someone else's to change: the design
    // opens read-only and leaves the lock, and whoever holds it, alone.
    bool lock_taken = false;
    bool lock_held = false;
    QString lock_error;
    const bool exists = QFileInfo::exists(input_file);
    const QString unwritable = exists ? Core::FileUtils::writeRefusal(input_file) : QString();
    if (exists && unwritable.isEmpty()
        && !takeDesignFileLock(input_file, options, opening, &lock_taken, &lock_held, &lock_error))
        return fail(ITask::TaskFailed, false);
    const auto releaseLock = [&input_file, lock_taken] {
        if (lock_taken)
            Core::FileLocker(QLatin1String(kDesignFileLockSuffix)).unlockFile(input_file);
    };

    // Changes that could not be saved when the design was last open come
    // back only when the user takes them; the fingerprint stays the design
    // file's, whose content they replace at the next save.
    const QString recovery = lock_held ? acceptedRecoveryCopy(input_file, opening) : QString();
    // A design of many files takes a while to read: the window is kept
    // painted meanwhile.
    Core::LongOperation reading(tr("Reading design file %1").arg(input_file));
    TervalonCore::DesignFileReader reader;
    QDomDocument doc(QStringLiteral("component"));
    bool streamed = false;
    QByteArray content;
    QByteArray fingerprint;
    if (!loadDocument(recovery.isEmpty() ? input_file : recovery, opening, &reader, &doc, &streamed, &content,
                      &fingerprint)) {
        releaseLock();
        reportUnreadable(input_file, opening, options);
        return fail(ITask::TaskResultDependantOnLog, false);
    }
    if (!recovery.isEmpty()) {
        QFile file(input_file);
        fingerprint = file.open(QIODevice::ReadOnly) ? TervalonCore::Design::designFileFingerprint(file.readAll())
                                                     : QByteArray();
    }

    const QDomElement root = (streamed ? reader.document() : doc).documentElement();
    // The file may have changed since its root was looked at.
    if (const QString refusal = contentRefusal(input_file, root.tagName()); !refusal.isEmpty()) {
        releaseLock();
        return refuse(refusal);
    }
    // A component this program did not write is kept as it is: it is
    // written, and a copy of it kept, only when the user saves the design.
    QString type = designTypeOf(root);
    const bool foreign = type.isEmpty();
    if (foreign)
        type = chooseForeignDesignType(options);
    IDesign* design = createDesign(input_file, type, opening);
    if (!design) {
        releaseLock();
        return fail(ITask::TaskResultDependantOnLog, true);
    }
    if (foreign) {
        design->objectBase()->setProperty(ForeignComponentProperty, true);
        opening->logMessage(tr("Design type changed during load to type \"%1\"").arg(type), Logging::Logger::Info);
        Core::ObjectManager::setSharedProperty(design->objectBase(), QLatin1String(kChangedOnLoad), true);
    }

    const QString folder = QFileInfo(input_file).path();
    if (!design->setWorkingFolderPath(folder, false, IDesign::PromptForFolderHandling, false, false, opening))
        opening->logError(tr("Failed to set working folder path on parsed design to: ") + folder);
    design->toggleFlatDesignFileStructure(options.testFlag(FlatDesignFileStructure));

    if (!importDocument(design, streamed ? &reader : nullptr, &doc, content, folder, items, options, opening)) {
        // The design's own messages say why; the opening failed even when it logged none.
        delete design->objectBase();
        releaseLock();
        return fail(ITask::TaskFailed, false);
    }
    reading.step();
    settleDesignFileLock(design, input_file, lock_held, lock_error, unwritable, options, opening);
    design->objectBase()->setProperty(TervalonCore::Interfaces::DesignFileFingerprintProperty, fingerprint);
    Core::ObjectManager::setSharedProperty(design->objectBase(), QStringLiteral("cvx.role.Tooltip"),
                                           QDir::toNativeSeparators(input_file));
    design->setImportedFileContents(content);
    addRequestedItems(design, input_file, folder, options, opening);
    design->setWorkingFolderPath(design->workingFolderPath(), true, IDesign::UseFolderAsIs, true, false, opening);
    // A design opened on the user's behalf is listed in the repository that
    // holds its file at once, not after the next scan.
    if (options.testFlag(AddRepositoryItem))
        TervalonCore::Interfaces::IDesignRepositories::instance()->addRepositoryItemFromFile(input_file);
    reading.step();
    settleModificationState(design, foreign, opening);
    noteChangesKeptInSession(design, input_file, opening);
    if (!recovery.isEmpty()) {
        // Unsaved until the next save, which also lets the copy go.
        design->objectBase()->setProperty(TervalonCore::Interfaces::DesignRecoveryCopyProperty, recovery);
        design->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, true);
        opening->logMessage(tr("The design holds the unsaved changes kept in %1; they are saved with the design's "
                               "next save.")
                                .arg(recovery),
                            Logging::Logger::Warning);
    }

    opening->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
    opening->removeParentTask();
    return design;
}

} // namespace Plugins
