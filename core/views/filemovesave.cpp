#include "filemovesave.h"

#include <corelog.h>
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/questions.h>

namespace TervalonCore {
namespace FileMoveSave {

namespace {

QString quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

// Only an open design has a design file that a close could leave behind.
bool savesWithMove(Interfaces::IDesign* design)
{
    const Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    return manager && manager->openDesigns().contains(design);
}

void refuseUnsaveable(Interfaces::IDesign* design, const Words& words, const QString& refusal)
{
    const QString file = words.several ? QStringLiteral("files") : QStringLiteral("file");
    const QString names = words.deletes ? QStringLiteral("no longer names the %1").arg(file)
                                        : QStringLiteral("names the %2 %1").arg(file, words.done);
    const QString text
        = words.doing
          + QStringLiteral(" the %1 on disk at once, and design \"%2\" must then be saved so that its design file "
                           "%3. The design cannot be saved now, so nothing was %4: %5")
                .arg(file, design->designName(), names, words.done, refusal);
    logPriority(Logging::Logger::Error, text);
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = words.command + QStringLiteral(" Refused");
    question.text = text;
    Core::Questions::ask(question);
}

} // namespace

Words renameWords(const QString& file_name)
{
    return {QStringLiteral("Rename"), QStringLiteral("Renaming \"%1\" renames").arg(file_name),
            QStringLiteral("renamed"), QStringLiteral("by its former name")};
}

Words workingFolderMoveWords(const QString& file_name, bool relocate)
{
    return {relocate ? QStringLiteral("Relocate") : QStringLiteral("Move"),
            (relocate ? QStringLiteral("Relocating \"%1\" in the working folder moves")
                      : QStringLiteral("Moving \"%1\" to the working folder moves"))
                .arg(file_name),
            QStringLiteral("moved"), QStringLiteral("at its former place")};
}

Words dropWords(const QStringList& file_names, const QString& node_name)
{
    const bool several = file_names.size() > 1;
    return {QStringLiteral("Move"),
            QStringLiteral("Moving %1 to the working folder path of node \"%2\" moves")
                .arg(quotedNames(file_names), node_name),
            QStringLiteral("moved"),
            several ? QStringLiteral("at their former places") : QStringLiteral("at its former place"), several};
}

Words localizeMoveWords(const QStringList& names)
{
    const bool several = names.size() > 1;
    return {QStringLiteral("Localize"),
            QStringLiteral("Moving %1 to the localization destination moves").arg(quotedNames(names)),
            QStringLiteral("moved"),
            several ? QStringLiteral("at their former places") : QStringLiteral("at its former place"), several};
}

Words deleteWords(const QStringList& file_names)
{
    const bool several = file_names.size() > 1;
    Words words{QStringLiteral("Delete"),
                QStringLiteral("Deleting %1 from this computer removes").arg(quotedNames(file_names)),
                QStringLiteral("deleted"), QString(), several};
    words.deletes = true;
    return words;
}

// The save that follows the move writes what was changed before it as well,
// which the user may still have meant to discard.
bool mayMove(Interfaces::IDesign* design, const Words& words)
{
    if (!savesWithMove(design))
        return true;
    // Nothing leaves its place on disk while the save that must follow
    // cannot happen: the design file would go on naming the files where they
    // no longer are.
    const QString refusal = design->saveRefusal();
    if (!refusal.isEmpty()) {
        refuseUnsaveable(design, words, refusal);
        return false;
    }
    const auto* saving = qobject_cast<const Design*>(design->objectBase());
    if (!design->isModified() || (saving && saving->savesOnItemCountChange()))
        return true;
    const QString file = words.several ? QStringLiteral("files") : QStringLiteral("file");
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = words.command + QStringLiteral(" File And Save Design?");
    question.text = QStringLiteral("Design \"%1\" has unsaved changes.").arg(design->designName());
    const QString names = words.deletes ? QStringLiteral("no longer names the %1").arg(file)
                                        : QStringLiteral("names the %2 %1").arg(file, words.done);
    question.informativeText =
        words.doing
        + QStringLiteral(" the %1 on disk at once, and the design is then saved so that its design file %2: your "
                         "other unsaved changes are saved as well. Do you want to %3 the %1 and save the design?")
              .arg(file, names, words.command.toLower());
    question.buttons = QMessageBox::Save | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    return Core::Questions::ask(question).button == QMessageBox::Save;
}

void save(Interfaces::IDesign* design, const QString& target, const Words& words)
{
    if (!savesWithMove(design))
        return;
    QString error;
    if (design->saveDesign(&error))
        return;
    if (words.deletes) {
        const QString gone = words.several
            ? QStringLiteral("The files were deleted from this computer (%1), but design \"%2\" could not be saved, "
                             "so its design file still names them: %3")
            : QStringLiteral("The file was deleted from this computer (%1), but design \"%2\" could not be saved, "
                             "so its design file still names it: %3");
        logPriority(Logging::Logger::Error, gone.arg(target, design->designName(), error));
        return;
    }
    const QString text = words.several
        ? QStringLiteral("The files were %1 on disk to %2, but design \"%3\" could not be saved, so its design file "
                         "still names the files %4: %5")
        : QStringLiteral("The file was %1 on disk to %2, but design \"%3\" could not be saved, so its design file "
                         "still names the file %4: %5");
    logPriority(Logging::Logger::Error, text.arg(words.done, target, design->designName(), words.formerly, error));
}

} // namespace FileMoveSave
} // namespace TervalonCore
