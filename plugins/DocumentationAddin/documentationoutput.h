#pragma once

#include <QString>
#include <QStringList>

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// The "html" folder Doxygen writes a design's documentation into. Before a
// new generation, what earlier generations wrote there goes, as the list
// this program keeps of it beside the folder says; a file the user put there
// stays, and the log names it. A folder of which this program keeps no list
// (documentation made before it kept one, or a folder filled by hand) is
// emptied only after the user was asked, naming what goes.
class DocumentationOutput
{
public:
    explicit DocumentationOutput(const QString& docs_path);

    QString htmlPath() const;
    // The list of what generations wrote into the folder.
    QString recordPath() const;

    // Makes the folder ready for a run. False, with error saying why and
    // nothing of the user's deleted, when the user keeps what the folder
    // holds or what an earlier generation wrote cannot be removed.
    bool clearEarlier(const TervalonCore::Interfaces::IDesign* design, QString* error);
    // The files the user put into the folder, which clearEarlier() kept:
    // paths below the folder.
    QStringList keptFiles() const { return m_kept; }

    // After Doxygen ran: whatever the folder holds now, apart from the files
    // kept, was written by the run. False with error when the list cannot
    // be written (the next run then asks before it empties the folder).
    static bool recordGenerated(const QString& docs_path, const QStringList& kept, QString* error);

private:
    QString m_docs;
    QStringList m_kept;
};

} // namespace Plugins
