#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/propertydiffinfo.h>

#include <QMap>
#include <QString>

namespace TervalonCore {

class BuildConfiguration;

// How two build configurations differ: their configuration-wide properties
// (added: only in the compared configuration A, removed: only in the other,
// B; changed: A's value "," B's value), the steps of each with their enabled
// flags, and, when the steps agree, the property differences of the steps
// paired by position. Filled by BuildConfiguration::compare.
struct TERVALONCORE_EXPORT BuildConfigurationDiffInfo
{
    Core::PropertyDiffInfo configurationProperties;
    QString configurationName;
    QString comparedConfigurationName;
    QMap<QString, bool> configurationSteps;
    QMap<QString, bool> comparedConfigurationSteps;
    QMap<QString, Core::PropertyDiffInfo> stepProperties;

    bool isEmpty() const;
    // Tables for the comparison view; every name and value is escaped.
    QString toStringCompare() const;
    // Coloured lines for a design's diff report (A the current design's
    // configuration, B the previous version's); escaped as well.
    QString toStringDesignDiff() const;

    // configuration->compare(other, info); false for a null configuration.
    static bool compare(const BuildConfiguration* configuration, const BuildConfiguration* other,
                        BuildConfigurationDiffInfo* info);
};

} // namespace TervalonCore
