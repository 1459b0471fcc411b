// Parser dispatch of the design manager: reading and writing design files
// through the parsers of the object pool, and opening and reloading designs.

#include "designmanager.h"

#include "opendesignsobserver.h"

#include <corelog.h>
#include <designs/designreadingstop.h>
#include <designs/designsavesunderway.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPointer>

namespace TervalonCore {

QList<Interfaces::IDesignParser*> DesignManager::designParsers() const
{
    return m_designParsers;
}

QList<QAction*> DesignManager::designParsersActions(Core::CorvexaCategory category,
                                                    DesignIdParameters parameters) const
{
    if (m_designParsers.isEmpty())
        return QList<QAction*>();
    // One refresh of the command views for all parsers' actions.
    Core::Observer* commands = CoreGui::CorvexaApplication::actionManager()->commandObserver();
    commands->startProcessingCycle();
    QList<QAction*> actions;
    for (Interfaces::IDesignParser* parser : m_designParsers)
        actions += parser->actions(category, parameters);
    commands->endProcessingCycle(false);
    return actions;
}

bool DesignManager::fileMatchesSuffixes(const QString& file_path, const QString& suffix_text)
{
    // A whole suffix must end the name: ".tvd.xml" is not served by a format of
    // ".xml" files, and "a.tds.xml" is not a ".tvd.xml" file.
    const QString file_name = QFileInfo(file_path).fileName();
    const QStringList suffixes = suffix_text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString suffix : suffixes) {
        suffix = suffix.trimmed();
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        if (suffix.isEmpty())
            continue;
        const QString ending = QLatin1Char('.') + suffix;
        if (file_name.size() > ending.size() && file_name.endsWith(ending))
            return true;
    }
    return false;
}

Interfaces::IDesignParser* DesignManager::parserForFile(const QString& file_path, const QString& format,
                                                        QString* format_name) const
{
    // A format whose suffix ends the file name wins. Only when none does, a
    // format is taken by the file's last suffix alone: a plain ".xml"
    // component is read and written by the parser of ".tvd.xml" design files
    // unless some parser declares ".xml" files itself.
    Interfaces::IDesignParser* parser = parserForFile(file_path, format, format_name, false);
    return parser ? parser : parserForFile(file_path, format, format_name, true);
}

Interfaces::IDesignParser* DesignManager::parserForFile(const QString& file_path, const QString& format,
                                                        QString* format_name, bool by_last_suffix) const
{
    const QList<QPair<Interfaces::IDesignParser*, QString>> candidates =
        parserCandidates(file_path, format, by_last_suffix);
    if (candidates.isEmpty())
        return nullptr;
    *format_name = candidates.first().second;
    return candidates.first().first;
}

QList<QPair<Interfaces::IDesignParser*, QString>> DesignManager::parserCandidates(const QString& file_path,
                                                                                  const QString& format,
                                                                                  bool by_last_suffix) const
{
    QList<QPair<Interfaces::IDesignParser*, QString>> candidates;
    const QString last_suffix = QFileInfo(file_path).suffix();
    if (by_last_suffix && last_suffix.isEmpty())
        return candidates;
    const Core::CorvexaCategory category{QLatin1String(Constants::ACTIONS_OUTPUT_PARSERS)};
    const QList<QObject*> objects
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()));
    for (QObject* object : objects) {
        auto* parser = qobject_cast<Interfaces::IDesignParser*>(object);
        if (!parser)
            continue;
        const QMap<QString, QString> formats = parser->supportedFormats(category, DesignIdParameters());
        for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
            if (!format.isEmpty() && format != it.key())
                continue;
            const bool matches = by_last_suffix
                ? fileMatchesSuffixes(QStringLiteral("file.") + last_suffix, lastSuffixes(it.value()))
                : fileMatchesSuffixes(file_path, it.value());
            if (matches)
                candidates.append(qMakePair(parser, it.key()));
        }
    }
    return candidates;
}

Interfaces::IDesignParser* DesignManager::readerForFile(const QString& file_path, const QString& format,
                                                        QString* format_name, QStringList* refused) const
{
    if (!format.isEmpty())
        return parserForFile(file_path, format, format_name);
    for (const bool by_last_suffix : {false, true}) {
        const QList<QPair<Interfaces::IDesignParser*, QString>> candidates =
            parserCandidates(file_path, format, by_last_suffix);
        if (candidates.isEmpty())
            continue;
        // One kind of file only: its parser says what is wrong with it.
        if (candidates.size() == 1) {
            *format_name = candidates.first().second;
            return candidates.first().first;
        }
        QPair<Interfaces::IDesignParser*, QString> unknown(nullptr, QString());
        for (const auto& candidate : candidates) {
            switch (candidate.first->matchFileContent(file_path, candidate.second)) {
            case Interfaces::IDesignParser::ContentRecognized:
                *format_name = candidate.second;
                return candidate.first;
            case Interfaces::IDesignParser::ContentRefused:
                refused->append(candidate.second);
                break;
            case Interfaces::IDesignParser::ContentUnknown:
                if (!unknown.first)
                    unknown = candidate;
                break;
            }
            // Each look may read the whole file: once the reading is to be
            // given up, the parser found so far gives the import up.
            if (unknown.first && DesignReadingStop::isRequested())
                break;
        }
        if (unknown.first) {
            *format_name = unknown.second;
            return unknown.first;
        }
        return nullptr;
    }
    return nullptr;
}

// The last suffix of every entry of a format's suffix list ("tvd.xml,zip" gives "xml,zip").
QString DesignManager::lastSuffixes(const QString& suffix_text)
{
    QStringList last;
    for (const QString& suffix : suffix_text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        last << suffix.trimmed().section(QLatin1Char('.'), -1);
    return last.join(QLatin1Char(','));
}

Interfaces::IDesign* DesignManager::parseDesignFromFile(const QString& given_path, QString format, DesignItems items,
                                                        Interfaces::IDesignParser::DesignParserOption options,
                                                        Core::Interfaces::ITask* task)
{
    if (given_path.isEmpty())
        return nullptr;
    // "a/link/../D.tvd.xml" lives beside the link's target: cleaning it as
    // text would give the design a working folder it does not live in.
    const QString file_path = Core::FileUtils::resolveDotDot(given_path);
    resetCloneConfguration();
    m_lastParseNotes.clear();
    QString format_name;
    QStringList refused;
    Interfaces::IDesignParser* parser = readerForFile(file_path, format, &format_name, &refused);
    if (!parser) {
        if (!QFileInfo::exists(file_path))
            m_lastParseError = QStringLiteral("%1 does not exist.").arg(file_path);
        else if (!refused.isEmpty())
            m_lastParseError = QStringLiteral("The content of %1 is of none of the formats its name allows (%2); "
                                              "nothing was imported.")
                                   .arg(file_path, refused.join(QStringLiteral(", ")));
        else
            m_lastParseError = noParserMessage(file_path);
        return nullptr;
    }
    Interfaces::IDesign* design = parser->parseDesignFromFile(file_path, format_name, items, options, task);
    m_lastParseError = design ? QString() : parseErrorOf(parser);
    m_lastParseNotes = design ? parser->lastParseNotes() : QStringList();
    if (design) {
        logPriority(Logging::Logger::Info, QStringLiteral("Successfully parsed design from input file: %1").arg(file_path));
    } else if (parser->lastParseCancelled()) {
        // The user turned the import down: nothing failed.
        m_lastParseError = cancelledImportText(file_path);
        logPriority(Logging::Logger::Info, m_lastParseError);
    } else if (!Core::ProgramEnd::isRequested() && !DesignReadingStop::isRequested()) {
        // An import stopped by the program's end is given up, which its
        // parser says once; the file is not what failed.
        logPriority(Logging::Logger::Error, QStringLiteral("Failed to parse design from input file: %1").arg(file_path));
    }
    return design;
}

QString DesignManager::cancelledImportText(const QString& file_path)
{
    return QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(file_path);
}

QString DesignManager::noParserMessage(const QString& file_path)
{
    return QStringLiteral("No design parser reads or writes files of the kind of \"%1\".").arg(file_path);
}

// The parser's errors as one text; a parser that kept none failed without a word.
QString DesignManager::parseErrorOf(const Interfaces::IDesignParser* parser)
{
    const QStringList errors = parser->lastParseErrors();
    return errors.isEmpty() ? QStringLiteral("The design parser gave no reason.") : errors.join(QLatin1Char(' '));
}

bool DesignManager::parseDesignToFile(Interfaces::IDesign* design, const QString& file_path, QString format,
                                      DesignItems items, Interfaces::IDesignParser::DesignParserOption options,
                                      Core::Interfaces::ITask* task)
{
    if (!design)
        return false;
    QString format_name;
    Interfaces::IDesignParser* parser = parserForFile(file_path, format, &format_name);
    m_lastParseNotes.clear();
    if (!parser) {
        logPriority(Logging::Logger::Error, QStringLiteral("Design \"") + design->designName()
                                                + QStringLiteral("\" could not be parsed to file \"") + file_path
                                                + QStringLiteral("\"."));
        m_lastParseError = noParserMessage(file_path);
        return false;
    }
    design->setBusy(true, QStringLiteral("Saving Design"), true);
    const bool written = parser->parseDesignToFile(design, file_path, format_name, items, options, task);
    design->setBusy(false, QString(), true);
    m_lastParseError = written ? QString() : parseErrorOf(parser);
    m_lastParseNotes = written ? parser->lastParseNotes() : QStringList();
    return written;
}

bool DesignManager::fileHoldsOtherDesign(const Interfaces::IDesign* design, const QString& path, QString* held_id)
{
    if (!design || !QFileInfo(path).isFile())
        return false;
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()));
    for (QObject* object : objects) {
        auto* parser = qobject_cast<Interfaces::IDesignParser*>(object);
        if (!parser)
            continue;
        const DesignIdParameters held = parser->extractDesignParametersFromFile(path, nullptr);
        if (held.name.isEmpty())
            continue;
        if (held_id)
            *held_id = QStringList{held.vendor, held.library, held.name, held.version}.join(QLatin1Char('.'));
        return held.name != design->designName() || held.vendor != design->designVendor()
               || held.library != design->designLibrary();
    }
    return false;
}

bool DesignManager::writeDesignCopy(Interfaces::IDesign* design, const QString& target, QString* error,
                                    bool replace_other_design)
{
    if (!design)
        return false;
    if (!mayWriteDesignFile(design, target, error))
        return false;
    // A closed design's file is as much the user's work as an open one's:
    // it is replaced only on request. Other versions of the same design are
    // the design's own copies.
    QString held_id;
    if (!replace_other_design && !Core::FileUtils::isSameFile(design->designFilePath(), target)
        && fileHoldsOtherDesign(design, target, &held_id)) {
        if (error)
            *error = QStringLiteral("%1 holds the design \"%2\", not \"%3\"; it was not overwritten.")
                         .arg(target, held_id, design->designId(QStringLiteral(".")));
        return false;
    }
    // The writer records whatever it wrote as the design's own file; a copy
    // must not become it, or the next plain save would go to the copy and
    // clear other copies of the design beside it as stale.
    QObject* object = design->objectBase();
    const QString own_file = design->designFilePath();
    const QByteArray own_contents = design->importedFileContents();
    const QVariant own_fingerprint = object->property(Interfaces::DesignFileFingerprintProperty);
    const Core::SharedProperty own_tooltip =
        Core::ObjectManager::getSharedProperty(object, QStringLiteral("cvx.role.Tooltip"));
    const bool written = parseDesignToFile(design, target, QString(), AllDesignItems,
        Interfaces::IDesignParser::DefaultOpenOptions | Interfaces::IDesignParser::SilentParsing,
        nullptr);
    if (design->designFilePath() != own_file) {
        design->setDesignFilePath(own_file);
        design->setImportedFileContents(own_contents);
        object->setProperty(Interfaces::DesignFileFingerprintProperty, own_fingerprint);
        Core::ObjectManager::setSharedProperty(object, QStringLiteral("cvx.role.Tooltip"),
                                               own_tooltip.isValid() ? own_tooltip.value() : QVariant(own_file));
    }
    if (!written && error && error->isEmpty())
        *error = m_lastParseError.isEmpty()
            ? QStringLiteral("The design could not be written to %1; no reason was given.").arg(target)
            : m_lastParseError;
    return written;
}

QString DesignManager::recoveryCopyPath(const QString& design_file_path)
{
    return design_file_path + QStringLiteral(".recovery.xml");
}

// Named after the design and its design file, so that two designs of one
// name (or one design read from two folders) keep apart; the suffix lets the
// user open it as a design.
QString DesignManager::sessionRecoveryCopyPath(const Interfaces::IDesign* design, const QString& design_file_path)
{
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(design_file_path).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(8);
    QString name = design->designName();
    if (!Core::PathSafety::isSafeFileName(name))
        name = QStringLiteral("design");
    return CoreGui::CorvexaApplication::applicationSessionPath() + QLatin1Char('/') + name + QLatin1Char('-')
           + QString::fromLatin1(hash) + QStringLiteral(".tvd.xml");
}

bool DesignManager::keepRecoveryCopy(Interfaces::IDesign* design, QString* recovery_path, QString* error,
                                     QString* holder)
{
    if (!design || !(design->isModified() || !design->designFileExists()))
        return false;
    QString file = design->designFilePath();
    if (file.isEmpty() && design->workingFolderPathExists())
        file = design->workingFolderPath() + QLatin1Char('/') + design->designName() + QStringLiteral(".tvd.xml");
    QString ignored;
    if (!error)
        error = &ignored;
    if (file.isEmpty()) {
        *error = QStringLiteral("The unsaved changes of design \"%1\" are lost: it has neither a design file nor "
                                "a working folder to keep them beside.")
                     .arg(design->designName());
        return false;
    }
    // Beside a design file that another running program holds lies that
    // program's recovery copy, perhaps another user's unsaved work: this
    // program's changes go to its own session folder instead, which nothing
    // offers at the next opening, and the caller names the holder.
    // A read-only design's file, too, belongs to whoever may write it.
    const QString held_by = Core::FileLocker(QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX)).otherHolder(file);
    const bool held_elsewhere = !held_by.isEmpty();
    const QString recovery = held_elsewhere || design->isReadOnly() ? sessionRecoveryCopyPath(design, file)
                                                                     : recoveryCopyPath(file);
    if (recovery_path)
        *recovery_path = recovery;
    if (holder)
        *holder = held_by;
    QString reason;
    const DesignSavesUnderway::Scope keeping(design->designName(), file, recovery);
    if (writeDesignCopy(design, recovery, &reason))
        return true;
    *error = QStringLiteral("The unsaved changes of design \"%1\" could not be kept in %2: %3")
                 .arg(design->designName(), recovery, reason);
    return false;
}

bool DesignManager::keepUnsavedChanges(Interfaces::IDesign* design, QString* note)
{
    QString recovery;
    QString error;
    QString holder;
    m_lastParseNotes.clear();
    const bool kept = keepRecoveryCopy(design, &recovery, &error, &holder);
    // A copy kept at an earlier ending is moved aside, not written over: its
    // new place is named with the new copy.
    const QStringList moved_aside = kept ? m_lastParseNotes : QStringList();
    m_lastParseNotes.clear();
    if (kept && design->isReadOnly())
        *note = QStringLiteral("The unsaved changes of design \"%1\" are kept in %2, not beside its design file %3, "
                               "since the design is read-only here%4; open %2 to take them over.")
                    .arg(design->designName(), recovery, design->designFilePath(),
                         holder.isEmpty() ? QString() : QStringLiteral(" and the file is locked (%1)").arg(holder));
    else if (kept && !holder.isEmpty())
        *note = QStringLiteral("The unsaved changes of design \"%1\" are kept in %2, not beside its design file %3, "
                               "which another program holds (%4); open %2 to take them over.")
                    .arg(design->designName(), recovery, design->designFilePath(), holder);
    else if (kept)
        *note = QStringLiteral("The unsaved changes of design \"%1\" are kept in %2; the next opening of the design "
                               "offers them.")
                    .arg(design->designName(), recovery);
    else
        *note = error;
    if (!moved_aside.isEmpty())
        *note += QLatin1Char(' ') + moved_aside.join(QLatin1Char(' '));
    return kept;
}

void DesignManager::releaseOpenDesignLocks() const
{
    for (Interfaces::IDesign* design : openDesigns())
        releaseDesignFileLock(design);
}

Interfaces::IDesign* DesignManager::addDesignFromFile(const QString& file_path, QString format, DesignItems items,
                                                      Interfaces::IDesignParser::DesignParserOption options,
                                                      Core::Interfaces::ITask* task, bool switch_to_designs_mode)
{
    Interfaces::IDesign* design = parseDesignFromFile(file_path, format, items, options, task);
    if (!design)
        return nullptr;
    if (openDesigns().contains(design)) {
        setActiveDesign(design->designId(QStringLiteral(".")));
        if (switch_to_designs_mode)
            designsModeSwitchTo();
        return design;
    }
    const bool auto_creation = m_autoDesignWidgetCreation;
    // A large design takes a while to read, to add and to show: the window
    // is kept painted between the three.
    Core::LongOperation opening(QStringLiteral("Opening design %1").arg(design->designName()));
    opening.step();
    toggleAutoDesignWidgetCreation(false, true);
    QString refusal;
    const bool added = addDesign(design, options.testFlag(Interfaces::IDesignParser::SilentParsing), &refusal);
    opening.step();
    toggleAutoDesignWidgetCreation(auto_creation, true);
    if (!added) {
        m_lastParseNotes.clear();
        m_lastParseError = refusal.isEmpty()
            ? QStringLiteral("The design read from %1 could not be added to the open designs.").arg(file_path)
            : QStringLiteral("The design read from %1 was not opened: %2").arg(file_path, refusal);
        const QString message =
            QStringLiteral("Failed to add newly created design which was parsed from design from input file: %1. "
                           "This might be because you merged the new design with an existing design. See the log "
                           "for more details.")
                .arg(file_path);
        if (task)
            task->logMessage(message, Logging::Logger::Error);
        else
            logPriority(Logging::Logger::Error, message);
        delete design->objectBase();
        return nullptr;
    }
    if (switch_to_designs_mode)
        designsModeSwitchTo();
    return design;
}

void DesignManager::reloadDesignFromDesignFile(Interfaces::IDesign* design)
{
    if (!design || !design->objectBase())
        return;
    const QString file_path = design->designFilePath();
    const QString title = QStringLiteral("Reload Design");
    if (file_path.isEmpty()) {
        Core::Questions::warning(nullptr, title, QStringLiteral("Design \"%1\" has no design file to reload it from.")
                                                     .arg(design->designName()));
        return;
    }
    if (design->isBusy()) {
        Core::Questions::warning(nullptr, title, QStringLiteral("Design \"%1\" is busy and cannot be reloaded now. "
                                                                "Wait for the operation on it to complete and try "
                                                                "again.")
                                                     .arg(design->designName()));
        return;
    }
    if (design->isModified() && !design->isReadOnly()) {
        // Reloading drops the unsaved changes: only when the user says so.
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, title,
            QStringLiteral("Design \"%1\" has unsaved changes. Reloading it from its file discards them.")
                .arg(design->designName()),
            QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel,
            QStringLiteral("Do you want to discard your changes and reload the design?"));
        if (answer != QMessageBox::Discard)
            return;
    }

    // The old design leaves the open designs (and gives up its lock) so that
    // the parser reads the file afresh; it comes back when that fails.
    QPointer<QObject> old_object = design->objectBase();
    const bool was_open = openDesigns().contains(design);
    if (was_open) {
        releaseDesignFileLock(design);
        m_openDesigns->detachSubject(old_object);
    }
    Interfaces::IDesign* reloaded = addDesignFromFile(file_path, QString(), AllDesignItems,
        Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
    if (!reloaded && was_open && old_object) {
        addDesign(design, true);
        Core::FileLocker(QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX)).lockFile(file_path);
        logPriority(Logging::Logger::Error,
                    QStringLiteral("Failed to reload design \"%1\" from its design file: %2. The design stays open "
                                   "as it was.")
                        .arg(design->designName(), file_path));
        return;
    }
    if (!reloaded)
        return;
    if (old_object && old_object != reloaded->objectBase())
        old_object->deleteLater();
}

} // namespace TervalonCore
