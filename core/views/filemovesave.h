#pragma once

#include <QString>
#include <QStringList>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// A command that moves design files on disk at once (a rename, a move into
// the working folder, a drop onto another node) or deletes them from it
// saves the design right after, so that its design file names the files
// where the disk has them, and no longer names those gone, even when the
// design is later closed without saving. The user is asked first when that
// save would also write other unsaved changes.
namespace FileMoveSave {

// The command in the words its question and its report use.
struct Words
{
    QString command;  // "Rename", as in the question's title
    QString doing;    // "Renaming \"top.vhd\" renames"
    QString done;     // "renamed"
    QString formerly; // how the design file still names the files when the save fails
    bool several = false;
    bool deletes = false; // the files leave the disk rather than move
};

Words renameWords(const QString& file_name);
Words workingFolderMoveWords(const QString& file_name, bool relocate);
Words dropWords(const QStringList& file_names, const QString& node_name);
Words deleteWords(const QStringList& file_names);
Words localizeMoveWords(const QStringList& names);

// Whether the command may go ahead: true unless the design holds other
// unsaved changes that the settings would not save anyway and the user
// cancels.
bool mayMove(Interfaces::IDesign* design, const Words& words);
// Saves an open design after its files moved to target (or left the disk
// from there); a failed save is reported with what the design file still
// names.
void save(Interfaces::IDesign* design, const QString& target, const Words& words);

} // namespace FileMoveSave
} // namespace TervalonCore
