#pragma once

#include "designstructuremanager.h"

namespace TervalonCore {

// The MIME types the structures know, custom ones included.
inline MimeTypes::MimeDatabase* structureMimeDatabase()
{
    return DesignStructureManager::instance()->mimeDatabase();
}

} // namespace TervalonCore
