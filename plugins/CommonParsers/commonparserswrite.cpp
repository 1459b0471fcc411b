#include "commonparsers.h"
#include "commonparsersdata.h"

#include "overridecursor.h"

#include <archiving/xmlnamespaces.h>
#include <designs/design.h>
#include <designs/designreadingstop.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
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
#include <QStringEncoder>
#include <QTextStream>

// Writing a design file: the IP-XACT envelope around the design's own export.
// A design that was read from or written to a file before writes into that
// file's text, so content the design does not own survives every save.

namespace Plugins {

namespace {

using Core::Interfaces::IExportable;
using TervalonCore::Interfaces::IDesign;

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

qsizetype indexIn(const QString& text, const char* literal, qsizetype from)
{
    return text.indexOf(QLatin1String(literal), from);
}

qsizetype indexIn(const QByteArray& text, const char* literal, qsizetype from)
{
    return text.indexOf(literal, from);
}

bool hasAt(const QString& text, qsizetype at, const char* literal)
{
    return QStringView(text).mid(at).startsWith(QLatin1String(literal));
}

bool hasAt(const QByteArray& text, qsizetype at, const char* literal)
{
    return at <= text.size() && QByteArrayView(text.constData() + at, text.size() - at).startsWith(literal);
}

// The length of the text in front of the root element of a document
// (declaration, comments, document type), as it was: the DOM does not keep
// all of it. 0 when the text cannot be split there. Text is the decoded text
// or its UTF-8 bytes, whose markup characters are the same. Of a text that
// is still growing (partial), -1 while it does not show the root's start.
template<typename Text>
qsizetype prologueLength(const Text& text, bool partial = false)
{
    // The longest markup told apart below, "<!DOCTYPE".
    const qsizetype longest = 9;
    const qsizetype undecided = partial ? -1 : 0;
    qsizetype at = 0;
    while (true) {
        at = indexIn(text, "<", at);
        if (at < 0 || (partial && at + longest > text.size()))
            return undecided;
        if (hasAt(text, at, "<!--")) {
            at = indexIn(text, "-->", at);
        } else if (hasAt(text, at, "<?")) {
            at = indexIn(text, "?>", at);
        } else if (hasAt(text, at, "<!DOCTYPE")) {
            const qsizetype subset = indexIn(text, "[", at);
            const qsizetype end = indexIn(text, ">", at);
            if (partial && end < 0)
                return undecided;
            at = subset >= 0 && subset < end ? indexIn(text, "]>", subset) : end;
        } else {
            return at;
        }
        if (at < 0)
            return undecided;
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

// The file's UTF-8 bytes, written to the file as the document is serialised
// and kept whole for the design. A fresh document gets the declaration and
// the "Created by" comment; a reused one keeps the text in front of its root
// element as the cached bytes have it.
class DesignFileText
{
public:
    DesignFileText(Core::SafeFileWriter* writer, const QByteArray& cache)
        : m_writer(writer)
    {
        m_bytes.reserve(cache.size() + cache.size() / 16 + 4096);
        if (cache.isEmpty()) {
            append(prologue());
        } else if (const qsizetype cached = prologueLength(cache); cached > 0) {
            append(declaredUtf8(QString::fromUtf8(cache.constData(), cached)));
            m_skipping = true;
        }
    }

    bool write(QStringView piece)
    {
        if (!m_skipping)
            return append(piece);
        m_head += piece;
        const qsizetype skipped = prologueLength(m_head, true);
        if (skipped < 0)
            return true;
        return finishHead(skipped);
    }

    // The whole text once the document is written; empty when a write failed.
    QByteArray finish()
    {
        if (m_skipping && !finishHead(prologueLength(m_head)))
            return QByteArray();
        if (m_failed)
            return QByteArray();
        if (m_bytes.capacity() > m_bytes.size() + m_bytes.size() / 8)
            m_bytes.squeeze();
        return m_bytes;
    }

private:
    bool finishHead(qsizetype skipped)
    {
        m_skipping = false;
        const bool written = append(QStringView(m_head).mid(skipped));
        m_head = QString();
        return written;
    }

    bool append(QStringView text)
    {
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + m_encoder.requiredSpace(text.size()));
        char* end = m_encoder.appendToBuffer(m_bytes.data() + start, text);
        m_bytes.truncate(end - m_bytes.constData());
        if (!m_writer->write(QByteArray::fromRawData(m_bytes.constData() + start, m_bytes.size() - start)))
            m_failed = true;
        return !m_failed;
    }

    Core::SafeFileWriter* m_writer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_bytes;
    QString m_head;
    bool m_skipping = false;
    bool m_failed = false;
};

const char kUnreadContentBackup[] = "cvx.unreadContentBackup";

QString markupOf(const QDomNode& node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, 0);
    return text;
}

QString elementList(const QStringList& tags)
{
    QStringList shown;
    for (const QString& tag : tags)
        shown << QLatin1Char('<') + tag + QLatin1Char('>');
    return shown.join(QStringLiteral(", "));
}

// What a save changed at the top of a component that this program did not
// write: the root's attributes it added and the elements below the root it
// added, changed or removed (each by its name), as one sentence.
QString changesOfComponent(const QByteArray& before, const QDomDocument& after)
{
    QDomDocument old_doc;
    if (!old_doc.setContent(before))
        return QString();
    const QDomElement old_root = old_doc.documentElement();
    const QDomElement new_root = after.documentElement();
    QStringList attributes;
    const QDomNamedNodeMap new_attributes = new_root.attributes();
    for (int i = 0; i < new_attributes.count(); ++i) {
        const QDomAttr attribute = new_attributes.item(i).toAttr();
        if (!old_root.hasAttribute(attribute.name()) || old_root.attribute(attribute.name()) != attribute.value())
            attributes << attribute.name();
    }
    QStringList added;
    QStringList changed;
    QStringList removed;
    QStringList seen;
    for (QDomElement element = new_root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QString tag = element.tagName();
        if (seen.contains(tag))
            continue;
        seen << tag;
        const QDomElement old_element = old_root.firstChildElement(tag);
        if (old_element.isNull())
            added << tag;
        else if (markupOf(old_element) != markupOf(element))
            changed << tag;
    }
    for (QDomElement element = old_root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        if (!seen.contains(element.tagName()) && !removed.contains(element.tagName()))
            removed << element.tagName();
    }
    QStringList parts;
    if (!changed.isEmpty())
        parts << QCoreApplication::translate("Plugins::CommonParsers", "it changed %1").arg(elementList(changed));
    if (!added.isEmpty())
        parts << QCoreApplication::translate("Plugins::CommonParsers", "added %1").arg(elementList(added));
    if (!removed.isEmpty())
        parts << QCoreApplication::translate("Plugins::CommonParsers", "removed %1").arg(elementList(removed));
    if (!attributes.isEmpty())
        parts << QCoreApplication::translate("Plugins::CommonParsers", "set the attribute(s) %1 of <%2>")
                     .arg(attributes.join(QStringLiteral(", ")), new_root.tagName());
    if (parts.isEmpty())
        return QCoreApplication::translate("Plugins::CommonParsers", "it changed nothing of it.");
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Before the design file that the reading could not take whole, or a
// component this program did not write, is rewritten for the first time, its
// content as it stands is copied beside it. An existing backup is never
// replaced: it holds the oldest content, and every rewrite since kept what
// could not be read. False (with the reason logged) when the copy could not
// be made: the file is then not rewritten. note receives what the user is
// told of it.
bool keepBackupOfUnreadFile(IDesign* design, bool own_file, const QDomDocument& written, Core::Task* saving,
                            QString* note)
{
    QObject* object = design->objectBase();
    const QString target = design->designFilePath();
    const QStringList reasons = object->property(TervalonCore::Interfaces::DesignUnreadContentProperty).toStringList();
    const bool foreign = object->property(ForeignComponentProperty).toBool();
    if (!own_file || (reasons.isEmpty() && !foreign) || !object->property(kUnreadContentBackup).toString().isEmpty()
        || !QFileInfo(target).isFile())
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
    if (foreign)
        *note = QCoreApplication::translate("Plugins::CommonParsers",
                                            "%1 was not written by this program; the file as it was is kept in %2. "
                                            "Writing the design into it, %3")
                    .arg(target, backup, changesOfComponent(content, written));
    else
        *note = QCoreApplication::translate("Plugins::CommonParsers",
                                            "The design file could not be read whole when it was opened (%1). "
                                            "Its content as read is kept in %2.")
                    .arg(reasons.join(QStringLiteral(" ")), backup);
    saving->logMessage(*note, Logging::Logger::Warning);
    return true;
}

// Whether a write at target replaces the design's own file: the path the
// design names (a link it names stays its own), or another path reaching that
// file through links, as a write follows them. A hard link is no such path:
// the write puts a new file in its place and the design's file stays as it was.
bool isOwnFile(const IDesign* design, const QString& target)
{
    const QString own = design->designFilePath();
    if (own.isEmpty())
        return false;
    const QString own_file = QFileInfo(own).canonicalFilePath();
    const QString target_file = QFileInfo(target).canonicalFilePath();
    if (!own_file.isEmpty() && !target_file.isEmpty())
        return own_file == target_file;
    return Core::FileUtils::comparePaths(QFileInfo(own).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
}

} // namespace

QStringList CommonParsers::lastParseNotes() const
{
    return d->lastNotes;
}

bool CommonParsers::lastParseCancelled() const
{
    return d->lastCancelled;
}

QStringList CommonParsers::lastParseErrors() const
{
    if (!d->lastFailure.isEmpty())
        return {d->lastFailure};
    auto* task = qobject_cast<Core::Task*>(d->lastFileTask.data());
    return task ? task->lastErrorMessages() : QStringList();
}

// What a path held that is not the design's own file is the user's: a copy
// of it stays beside the path, named in the answer, as the vendor exports
// keep what they replace. Whatever the file holds: notes, another design the
// caller was told to replace, or a design file that names this design but
// cannot be opened (damaged, or of a type this program does not know), which
// may be the only copy of that work.
bool CommonParsers::keepFormerContent(const QString& target, Core::Task* saving)
{
    if (!QFileInfo(target).isFile())
        return true;
    QString copy;
    QString error;
    if (!Core::FileBackup::keepCopy(target, &copy, &error)) {
        saving->logError(tr("The design file was not written: %1").arg(error));
        return false;
    }
    const QString note = Core::FileBackup::keptCopyNote(target, copy);
    saving->logMessage(note, Logging::Logger::Info);
    d->lastNotes.append(note + QLatin1Char('.'));
    return true;
}

void CommonParsers::keepDocument(QObject* design, const QDomDocument& doc, const QByteArray& text)
{
    if (!d->keptDocuments.contains(design))
        connect(design, &QObject::destroyed, this, [this, design] { d->keptDocuments.remove(design); });
    d->keptDocuments.insert(design, CommonParsersData::KeptDocument{doc, text});
}

bool CommonParsers::parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                      TervalonCore::DesignItems items, DesignParserOption options,
                                      Core::Interfaces::ITask* task)
{
    d->lastFileTask = nullptr;
    d->lastFailure.clear();
    d->lastNotes.clear();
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
    d->lastFailure = tr("Output file type not supported by ") + pluginName() + tr(". File name: ") + file_path
        + tr(", File type description: ") + format;
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, d->lastFailure);
    return false;
}

QDomElement CommonParsers::prepareEnvelope(IDesign* design, QDomDocument* doc, bool* reused,
                                           Core::Task* saving) const
{
    *reused = false;
    const QByteArray cache = design->importedFileContents();
    // Taken out while the export changes it: a failed export leaves nothing
    // half-changed behind for the next save.
    CommonParsersData::KeptDocument kept;
    const auto entry = d->keptDocuments.find(design->objectBase());
    if (entry != d->keptDocuments.end())
        std::swap(kept, entry.value());
    // The same bytes, not merely equal ones: nobody replaced the cache since.
    if (!cache.isEmpty() && kept.text.constData() == cache.constData() && kept.text.size() == cache.size()
        && !kept.document.documentElement().isNull()) {
        *doc = kept.document;
        *reused = true;
    } else if (!cache.isEmpty()) {
        QString error;
        int line = 0;
        int column = 0;
        // The cache is UTF-8 whatever the declaration in it names.
        const bool parsed = design->parseFileText(doc, cache, &error, &line, &column);
        if (parsed && !doc->documentElement().isNull()) {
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
    d->lastFileTask = saving;
    saving->setDisplayName(tr("Saving") + QStringLiteral(": ") + design->designName());
    saving->startTask(-1, saving->displayName(), Logging::Logger::Info);
    if (task)
        saving->setParentTask(task);
    const auto finish = [saving](bool result) {
        saving->completeTask(Core::Interfaces::ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        saving->removeParentTask();
        return result;
    };

    // Another design's file, or one that another design or program holds
    // open for writing, is not this design's to replace.
    QString refusal;
    if (!TervalonCore::DesignManager::instance()->mayWriteDesignFile(design, target, &refusal)) {
        saving->logError(tr("The design file was not written: %1").arg(refusal));
        return finish(false);
    }
    // Written through a link, the design would land in the file the link
    // points at, which the caller did not name.
    const bool own_file = isOwnFile(design, target);
    const QFileInfo target_info(target);
    if (!own_file && target_info.isSymLink()) {
        saving->logError(tr("The design file was not written: %1 is a link to %2, and a design is not written "
                            "through a link. Name %2 itself to write there.")
                             .arg(target, target_info.symLinkTarget()));
        return finish(false);
    }
    // The new content replaces the file only once it is complete, so a
    // failed export never leaves a truncated or half-written design file.
    Core::SafeFileWriter writer(target);
    // A design file is written into a folder that is there: a mistyped
    // folder is not made.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        saving->logError(tr("Failed to open design input file: %1").arg(target)
                         + (QFileInfo::exists(folder)
                                ? tr(" (%1, where it is to be written, is not a folder)").arg(folder)
                                : tr(" (the folder %1 it is to be written into does not exist)").arg(folder)));
        return finish(false);
    }
    if (!writer.open()) {
        saving->logError(tr("Failed to open design input file: %1").arg(target) + QStringLiteral(" (")
                         + writer.errorString() + QLatin1Char(')'));
        return finish(false);
    }
    OverrideCursor cursor;
    // A design of many files takes a while to write: the window is kept
    // painted meanwhile, and nothing the user does can change the design
    // half-way through.
    Core::LongOperation writing(tr("Saving design \"%1\" to %2").arg(design->designName(), target));

    QDomDocument doc(QStringLiteral("component"));
    bool reused = false;
    QDomElement root = prepareEnvelope(design, &doc, &reused, saving);

    const TervalonCore::DesignItems previous_items = design->exportItemFlags();
    design->setExportParserOptions(options);
    design->setExportItemFlags(items);
    design->setExportTask(saving);
    design->setExportTargetPath(QFileInfo(target).path());
    design->setExportPlaceholders(true);
    const IExportable::ExportResultFlags result = design->exportXml(&doc, &root);
    design->setExportPlaceholders(false);
    design->setExportTargetPath(QString());
    design->setExportParserOptions(DesignParserOption());
    design->clearExportTask();
    design->setExportItemFlags(previous_items);

    // The first save of a design that an import made is the import's last
    // step: the program's end gives it up with the import, before the new
    // file takes the place of anything, and nothing is said of it but the
    // import's one line.
    const QObject* saved = design->objectBase();
    const auto givenUp = [&]() {
        writer.cancel();
        d->lastFailure = Core::ProgramEnd::givenUpText(tr("The save of design \"%1\"").arg(design->designName()));
        return finish(false);
    };
    if (IExportable::isFailure(result)) {
        if (TervalonCore::DesignReadingStop::saveToBeGivenUp(saved))
            return givenUp();
        writer.cancel();
        saving->logError(tr("Failed to parse design to output file: %1").arg(target));
        return finish(false);
    }
    if (TervalonCore::DesignReadingStop::saveToBeGivenUp(saved))
        return givenUp();
    QByteArray text;
    {
        DesignFileText file_text(&writer, reused ? design->importedFileContents() : QByteArray());
        QString xml_error;
        const bool import_save = TervalonCore::DesignReadingStop::isImportSave(saved);
        bool given_up = false;
        quint32 pieces = 0;
        const bool serialized = Core::XmlText::serialize(
            doc, 2,
            [&](QStringView piece) {
                Core::LongOperation::keepAlive();
                if (import_save && (++pieces & 0xff) == 0 && TervalonCore::DesignReadingStop::saveToBeGivenUp(saved)) {
                    given_up = true;
                    return false;
                }
                return file_text.write(piece);
            },
            &xml_error,
            design->exportedPlaceholders(2));
        if (given_up)
            return givenUp();
        text = file_text.finish();
        if (!serialized || text.isEmpty()) {
            const QString reason = xml_error.isEmpty() ? writer.errorString() : xml_error;
            writer.cancel();
            saving->logError(tr("Failed to write design file: %1 (%2)").arg(target, reason));
            return finish(false);
        }
    }
    QString backup_note;
    if (!keepBackupOfUnreadFile(design, own_file, doc, saving, &backup_note)
        || (!own_file && !keepFormerContent(target, saving))) {
        writer.cancel();
        return finish(false);
    }
    if (TervalonCore::DesignReadingStop::saveToBeGivenUp(saved))
        return givenUp();
    if (!writer.commit()) {
        saving->logError(tr("Failed to write design file: %1 (%2)").arg(target, writer.errorString()));
        return finish(false);
    }

    saving->logMessage(tr("Successfully parsed design to output file: %1").arg(target), Logging::Logger::Info);
    if (!backup_note.isEmpty())
        d->lastNotes.append(backup_note);
    // Written by this program from now on.
    if (own_file)
        design->objectBase()->setProperty(ForeignComponentProperty, QVariant());
    // Reached through a link, the design's own file keeps the path the
    // design names it by: what was written is what that path holds now.
    const QString native = QDir::toNativeSeparators(own_file ? design->designFilePath() : target);
    design->setDesignPropertyValue(QStringLiteral("Design Component File Path"), native, true, false,
                                   Core::CorvexaCategory(QStringLiteral("Design Details")));
    Core::ObjectManager::setSharedProperty(design->objectBase(), QStringLiteral("cvx.role.Tooltip"), native);
    design->setImportedFileContents(text);
    // Written whole: once the program is ending, an import's design is left
    // without the fingerprint, which only a later save would ask for.
    design->objectBase()->setProperty(
        TervalonCore::Interfaces::DesignFileFingerprintProperty,
        TervalonCore::Design::designFileFingerprint(
            text, [saved] { return TervalonCore::DesignReadingStop::saveToBeGivenUp(saved); }));
    keepDocument(design->objectBase(), doc, text);
    return finish(true);
}

} // namespace Plugins
