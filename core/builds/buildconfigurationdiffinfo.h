#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/propertydiffinfo.h>

#include <QMap>
#include <QString>

namespace TervalonCore {

class BuildConfiguration;

// How two build configurations differ: their configuration-wide properties,
// the steps of each and the property differences of steps of the same name.
struct TERVALONCORE_EXPORT BuildConfigurationDiffInfo
{
    Core::PropertyDiffInfo configurationProperties;
    QString configurationName;
    QString comparedConfigurationName;
    QMap<QString, bool> configurationSteps;
    QMap<QString, bool> comparedConfigurationSteps;
    QMap<QString, Core::PropertyDiffInfo> stepProperties;

    bool isEmpty() const;
    // Rich text lines ending in "<br>"; names and values are escaped.
    QString toStringDesignDiff() const;

    // Fills info with how configuration differs from other (the baseline);
    // true when they do not differ. False for a null configuration.
    static bool compare(const BuildConfiguration* configuration, const BuildConfiguration* other,
                        BuildConfigurationDiffInfo* info);
};

} // namespace TervalonCore
