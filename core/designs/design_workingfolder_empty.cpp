// Emptying an existing target folder before it becomes the working folder.
#include "design_workingfolderchange.h"

#include "design.h"

#include <emptying/folderemptying.h>

#include <QFileInfo>

namespace TervalonCore {

// Refused, with nothing deleted, while a design file in the target is held
// by this or another program, or when the user keeps what the target holds.
// A target that could not be emptied whole is not used: the design keeps its
// folder.
bool WorkingFolderChange::emptyTarget()
{
    log(QStringLiteral("Removing existing target path to be used as new working folder for design ") + quotedName()
            + QStringLiteral(" at path: ") + m_path,
        Logging::Logger::Info);
    FolderEmptying::Request request;
    request.folder = m_path;
    request.mayAsk = !isCommandLine();
    request.requester = m_design;
    request.task = m_task;
    request.failure = QStringLiteral("Failed to remove target working folder path at: ") + m_path + QLatin1Char('.');
    if (!FolderEmptying::emptyFirst(request))
        return false;
    // The emptied folder stays (a link to it stays a link): the old folder's
    // content moves into it rather than the old folder taking its name.
    m_mayRename = !QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink();
    m_removeOld = !m_samePath;
    return true;
}

} // namespace TervalonCore
