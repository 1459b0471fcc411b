#pragma once

#include "designidparameters.h"

#include <corvexacore/corvexacategory.h>

#include <QFlags>
#include <QList>
#include <QMap>
#include <QObject>

class QAction;

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class BuildConfiguration;

namespace Interfaces {

// Reads build configurations from files and writes them to files of the
// formats it names per file suffix ("Input Parsers" when reading, "Output
// Parsers" when writing). Found in the object pool.
class IBuildConfigurationParser
{
public:
    enum BuildConfigParserOption { NoOptions = 0 };
    Q_DECLARE_FLAGS(BuildConfigParserOptions, BuildConfigParserOption)

    virtual ~IBuildConfigurationParser() = default;

    virtual QMap<QString, QString> buildConfigParserSupportedFormats(const Core::CorvexaCategory&,
                                                                     const DesignIdParameters&) const
    {
        return {};
    }
    // A new configuration owned by the caller, or null.
    virtual BuildConfiguration* parseBuildConfigFromFile(const QString&, const QString&, BuildConfigParserOptions,
                                                         Core::Interfaces::ITask*)
    {
        return nullptr;
    }
    virtual bool parseBuildConfigToFile(BuildConfiguration*, const QString&, const QString&,
                                        BuildConfigParserOptions, Core::Interfaces::ITask*)
    {
        return false;
    }
    virtual QList<QAction*> buildConfigParserActions(const Core::CorvexaCategory&, const DesignIdParameters&) const
    {
        return {};
    }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IBuildConfigurationParser::BuildConfigParserOptions)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IBuildConfigurationParser,
                    "com.Core.Interfaces.IBuildConfigurationParser/1.0")
