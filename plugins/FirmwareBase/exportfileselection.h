#pragma once

#include "firmwarebase_global.h"

#include <interfaces/idesign.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;

namespace TervalonCore {
class DesignFile;
}

namespace FirmwareBase {

// Which files of a design one vendor export writes and which it leaves out,
// with the sentence that names each file left out. The exports of every
// vendor decide through it, so that no file of the design is missing from
// an output without a word, and a file that is not on disk (or a folder that
// now stands where it was) is never written as a source.
class FIRMWAREBASE_EXPORT ExportFileSelection
{
public:
    // What an export does with one file of the design, by its kind.
    struct Rule
    {
        // Why the export leaves the file out; empty when it writes it.
        QString refusal;
        // Written also when it is not on disk: the output only names it.
        bool evenWhenMissing = false;
    };
    using Rules = std::function<Rule(const TervalonCore::DesignFile* file)>;

    struct LeftOut
    {
        TervalonCore::DesignFile* file = nullptr;
        QString reason;
    };

    // The files an export of the design considers, in the design's order:
    // those the item filter lets through (the exports ask for the active,
    // not generated ones); of the sources (HDL, netlists) only those the
    // firmware design manager selects for a tool flow, which leaves out the
    // sources of other architectures when a match string is given and those
    // below a core search path, where the tools find them.
    static QList<TervalonCore::DesignFile*> candidates(TervalonCore::Interfaces::IDesign* design,
        TervalonCore::Interfaces::IDesign::ItemFilterParameters filter,
        const QString& architecture_match);

    // Sorts the files. A folder standing where a file was is left out as not
    // there, whatever its kind; then a file the rules refuse is left out with
    // their reason, and one they take that is not on disk (unless they take
    // it even so) as not there; every other file is written. A file at one
    // of own_outputs (the output itself, added to the design by an earlier
    // export) is neither written nor named.
    ExportFileSelection(const QList<TervalonCore::DesignFile*>& files, const Rules& rules,
        const QStringList& own_outputs = QStringList());

    const QList<TervalonCore::DesignFile*>& written() const { return m_written; }
    const QList<LeftOut>& leftOut() const { return m_leftOut; }
    // One sentence for each file left out, in the design's order:
    // "The file <path> is left out of the <output>: <reason>."
    QStringList notes(const QString& output) const;

private:
    // Why there is no file to write at the path ("it does not exist", also
    // when a folder stands there); empty for a file on disk.
    static QString missingReason(const QFileInfo& info);

    QList<TervalonCore::DesignFile*> m_written;
    QList<LeftOut> m_leftOut;
};

} // namespace FirmwareBase
