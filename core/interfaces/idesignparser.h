#pragma once

#include "designidparameters.h"
#include "tervaloncore_global.h"

#include <corvexacore/corvexacategory.h>

#include <QFlags>
#include <QList>
#include <QMap>
#include <QString>

class QAction;

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

// The parts of a design that a read, write, diff or clone takes in.
enum DesignItem { AllDesignItems = 0xFF };
Q_DECLARE_FLAGS(DesignItems, DesignItem)

namespace Interfaces {

class IDesign;

// A reader and writer of design files that a plug-in puts into the object
// pool; the design manager hands each file to the parser that lists its suffix.
class IDesignParser
{
public:
    enum DesignParserOptionFlag {
        SilentParsing = 0x0001,
        CreateWorkingFolder = 0x0002,
        FlatDesignFileStructure = 0x0004,
        AddInputFileToDesign = 0x0008,
        AddInputFileFolderToDesign = 0x0010,
        PopulateWorkingFolder = 0x0040,
        AddRepositoryItem = 0x0080,
        EmptyDirectoryFirst = 0x0400,
        UseDirectoryAsItIs = 0x0800,
        AutomaticMerge = 0x1000,
        ManualMerge = 0x2000,
        SkipLockCheck = 0x8000
    };
    Q_DECLARE_FLAGS(DesignParserOption, DesignParserOptionFlag)

    virtual ~IDesignParser() = default;

    // Format name to the format's suffixes, without dots, separated by ",".
    virtual QMap<QString, QString> supportedFormats(Core::CorvexaCategory category,
                                                    DesignIdParameters parameters) const
    {
        Q_UNUSED(category)
        Q_UNUSED(parameters)
        return QMap<QString, QString>();
    }
    // A new design nobody owns yet, an already open design, or null.
    virtual IDesign* parseDesignFromFile(const QString& file_path, const QString& format, DesignItems items,
                                         DesignParserOption options, Core::Interfaces::ITask* task)
    {
        Q_UNUSED(file_path)
        Q_UNUSED(format)
        Q_UNUSED(items)
        Q_UNUSED(options)
        Q_UNUSED(task)
        return nullptr;
    }
    virtual bool parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                   DesignItems items, DesignParserOption options, Core::Interfaces::ITask* task)
    {
        Q_UNUSED(design)
        Q_UNUSED(file_path)
        Q_UNUSED(format)
        Q_UNUSED(items)
        Q_UNUSED(options)
        Q_UNUSED(task)
        return false;
    }
    // An empty category means all of them; each action has an object name.
    virtual QList<QAction*> actions(Core::CorvexaCategory category, DesignIdParameters parameters) const
    {
        Q_UNUSED(category)
        Q_UNUSED(parameters)
        return QList<QAction*>();
    }
    virtual DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                               Core::Interfaces::ITask* task) const
    {
        Q_UNUSED(file_path)
        Q_UNUSED(task)
        return DesignIdParameters();
    }

    // The identification of the design the parser's next action is for.
    DesignIdParameters designIdParameters;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::DesignItems)
Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignParser::DesignParserOption)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignParser, "com.Core.Interfaces.IDesignParser/1.0")
