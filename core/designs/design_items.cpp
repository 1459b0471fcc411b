// Whether a design file may be added.
#include "design.h"

#include "designdata.h"

#include <structures/designstructure.h>

#include <QUrl>

namespace TervalonCore {

// Without a structure nothing is ignored and duplicates are never allowed.
bool Design::canAddFile(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    QString message;
    bool allowed = true;
    const DesignStructure* structure = designStructure();
    if (structure && check_ignore_list && structure->isFileOrFolderIgnored(path, QString(), true, true)) {
        message = tr("Cannot add file \"%1\" to design. The file is part of your ignore list.").arg(path);
        allowed = false;
    } else if ((!structure || !structure->allowDuplicatedFiles()) && hasFileAtPath(path, Qt::CaseInsensitive)) {
        message = tr("Cannot add file \"%1\" to design. The file already exists in your design.").arg(path);
        allowed = false;
    }
    if (error_msg)
        *error_msg = message;
    return allowed;
}

} // namespace TervalonCore
