#pragma once

#include "designidparameters.h"
#include "designitems.h"
#include "tervaloncore_global.h"

#include <corvexacore/corvexacategory.h>

#include <QFlags>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

namespace Interfaces {

class IDesign;

// A reader and writer of design files that a plug-in puts into the object
// pool; the design manager hands each file to the parser that lists its suffix.
class IDesignParser
{
public:
    // The bits are stored and passed as they are: never renumber one.
    enum DesignParserOptionFlag {
        SilentParsing = 0x0001,
        UseDefaultsWithoutAsking = SilentParsing,
        CreateWorkingFolder = 0x0002,
        FlatDesignFileStructure = 0x0004,
        AddInputFileToDesign = 0x0008,
        AddInputFileFolderToDesign = 0x0010,
        // The read or write runs inside another operation's task: its own
        // task is local to that one.
        NestedOperation = 0x0020,
        PopulateWorkingFolder = 0x0040,
        AddRepositoryItem = 0x0080,
        SaveAfterWorkingFolderAssigned = 0x0100,
        // Paths written into a generated file are relative to its folder.
        RelativeToOutput = 0x0200,
        EmptyDirectoryFirst = 0x0400,
        FolderEmptyFirst = EmptyDirectoryFirst,
        UseDirectoryAsItIs = 0x0800,
        FolderUseAsIs = UseDirectoryAsItIs,
        AutomaticMerge = 0x1000,
        FolderAutomaticMerge = AutomaticMerge,
        ManualMerge = 0x2000,
        FolderManualMerge = ManualMerge,
        ExistingFolderMask = 0x7C00,
        SkipLockCheck = 0x8000,

        // What every open request carries unless it says otherwise (0x1382).
        DefaultOpenOptions = CreateWorkingFolder | AddRepositoryItem
            | SaveAfterWorkingFolderAssigned | RelativeToOutput | AutomaticMerge,
        // Writing a design file or exporting a design (0x0218).
        DefaultExportOptions = AddInputFileToDesign | AddInputFileFolderToDesign | RelativeToOutput
    };
    Q_DECLARE_FLAGS(DesignParserOption, DesignParserOptionFlag)

    // What a parser makes of a file's content, for a file whose suffix
    // several formats share (".tcl" of the Xilinx ISE and of Quartus).
    enum ContentMatch { ContentUnknown, ContentRecognized, ContentRefused };

    virtual ~IDesignParser() = default;

    // Parsers that do not work on files, by name, for an action category and design.
    virtual QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                           DesignIdParameters parameters) const
    {
        Q_UNUSED(category)
        Q_UNUSED(parameters)
        return QMap<QString, QString>();
    }
    virtual QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const
    {
        Q_UNUSED(category)
        Q_UNUSED(name)
        return nullptr;
    }
    virtual Core::CorvexaCategory nonFileOutputParserCategory(const QString& name) const
    {
        Q_UNUSED(name)
        return Core::CorvexaCategory();
    }

    // Format name to the format's suffixes, without dots, separated by ",".
    virtual QMap<QString, QString> supportedFormats(Core::CorvexaCategory category,
                                                    DesignIdParameters parameters) const
    {
        Q_UNUSED(category)
        Q_UNUSED(parameters)
        return QMap<QString, QString>();
    }
    // A file-dialog filter with one entry per input extension, such as
    // "Design Files (*.tvd.xml);;Design Files (*.xml)"; an empty format means all.
    virtual QString supportedInputFormatsDialogFilter(const QString& format = QString()) const
    {
        const QMap<QString, QString> formats =
            supportedFormats(Core::CorvexaCategory(QStringLiteral("Input Parsers")), DesignIdParameters());
        QStringList entries;
        const auto addEntries = [&entries](const QString& name, const QString& extension_text) {
            const QStringList extensions = extension_text.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& extension : extensions)
                entries.append(name + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
        };
        if (!format.isEmpty()) {
            if (formats.contains(format))
                addEntries(format, formats.value(format));
        } else {
            for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
                addEntries(it.key(), it.value());
        }
        return entries.join(QStringLiteral(";;"));
    }
    // Whether the file's content is of the format: recognised, refused, or
    // (the default) not told; asked before reading a file whose format was
    // chosen by its suffix alone.
    virtual ContentMatch matchFileContent(const QString& file_path, const QString& format) const
    {
        Q_UNUSED(file_path)
        Q_UNUSED(format)
        return ContentUnknown;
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
    virtual QAction* action(Core::CorvexaCategory category, const QString& name) const
    {
        Q_UNUSED(category)
        Q_UNUSED(name)
        return nullptr;
    }
    virtual Core::CorvexaCategory outputParserCategory(const QString& format) const
    {
        Q_UNUSED(format)
        return Core::CorvexaCategory();
    }
    // Why the parser's last read or write failed: the errors it reported
    // (a file the system could not write, a parse error with its line and
    // column), empty when it keeps none.
    virtual QStringList lastParseErrors() const { return QStringList(); }
    // What the parser's last successful read or write did beyond what was
    // asked, one sentence each: files of the design it left out and why,
    // settings it did not carry, copies it kept of files it wrote over and
    // where. Empty when there is nothing to say.
    virtual QStringList lastParseNotes() const { return QStringList(); }
    // Whether the parser's last read made no design because the user
    // cancelled it (turned down its wizard): nothing failed, and nothing was
    // read or changed by the read itself.
    virtual bool lastParseCancelled() const { return false; }
    virtual DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                               Core::Interfaces::ITask* task) const
    {
        Q_UNUSED(file_path)
        Q_UNUSED(task)
        return DesignIdParameters();
    }
    // The same for work the program may leave undone (listing a design in
    // the repository, a scan): once stopped answers true, which is asked as
    // the file is read, the reading is given up with an empty answer and
    // nothing said. Never where the answer guards a write.
    virtual DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                               Core::Interfaces::ITask* task,
                                                               const std::function<bool()>& stopped) const
    {
        if (stopped && stopped())
            return DesignIdParameters();
        return extractDesignParametersFromFile(file_path, task);
    }
    // The formats extractDesignParametersFromFile() understands, as supportedFormats() gives them.
    virtual QMap<QString, QString> supportedDesignParameterExtractionFileFormats() const
    {
        return QMap<QString, QString>();
    }

    // The identification of the design the parser's next action is for.
    DesignIdParameters designIdParameters;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignParser::DesignParserOption)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignParser, "com.Core.Interfaces.IDesignParser/1.0")
