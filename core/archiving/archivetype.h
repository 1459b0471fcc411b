#pragma once

#include "../tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

// One archive format the workbench offers: its name as shown to users, a link
// that describes it, the 7za switch that selects it and its file extension
// (without the dot).
struct TERVALONCORE_EXPORT ArchiveType
{
    QString name;
    QString url;
    QString typeSwitch;
    QString extension;
};

} // namespace TervalonCore
