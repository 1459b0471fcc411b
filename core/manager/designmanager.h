#pragma once

#include "tervaloncore_global.h"

#include <QObject>
#include <QString>

namespace TervalonCore {

// The process-wide design manager: the registry of open designs, design types
// and factories, parser dispatch and the local settings file.
class TERVALONCORE_EXPORT DesignManager : public QObject
{
    Q_OBJECT

public:
    static DesignManager* instance();
    ~DesignManager() override;

    // The INI file of local settings in the application's session folder.
    QString localSettingsPath() const;

private:
    DesignManager();
};

} // namespace TervalonCore
