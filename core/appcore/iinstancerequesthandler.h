#pragma once

#include "tervaloncore_global.h"

#include <QStringList>

namespace TervalonCore {

// What requests of other running instances do to this instance's designs and
// to the application. The design manager's side implements it and hands it to
// the instance messenger.
class TERVALONCORE_EXPORT IInstanceRequestHandler
{
public:
    virtual ~IInstanceRequestHandler() = default;

    // The design file paths of the open designs, in the open-designs order.
    virtual QStringList openDesignFilePaths() const = 0;
    // Saves, then closes, the open design loaded from this design file (one of
    // the paths openDesignFilePaths() gave).
    virtual void saveAndCloseDesign(const QString& designFilePath) = 0;
    // Quits the application with its normal shut-down.
    virtual void closeInstance() = 0;
};

} // namespace TervalonCore
