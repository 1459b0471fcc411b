#pragma once

#include "tervaloncore_global.h"

#include "iinstancerequesthandler.h"

namespace TervalonCore {

// What the requests of other running instances do here: report the design
// files of the open designs, save and close the open designs of one file, and
// quit the application with its normal shut-down.
class TERVALONCORE_EXPORT DesignInstanceRequests : public IInstanceRequestHandler
{
public:
    QStringList openDesignFilePaths() const override;
    void saveAndCloseDesign(const QString& designFilePath) override;
    void closeInstance() override;
};

} // namespace TervalonCore
