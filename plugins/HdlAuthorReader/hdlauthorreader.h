#pragma once

#include <interfaces/icommandlineparser.h>
#include <interfaces/idesignparser.h>

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Mentor Graphics HDL Author Plugin", at once a
// command-line parser and a design parser without formats. Started by HDL
// Author with "-l" library "-u" unit, the workbench opens the unit's import
// file from the firmware repository; the slot handle_action_createOutputFile
// writes an HDL Author project file (".hdp") of the selected firmware
// designs.
class HdlAuthorReader : public ExtensionSystem::IPlugin,
                        public TervalonCore::Interfaces::IDesignParser,
                        public TervalonCore::Interfaces::ICommandLineParser
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "hdlauthorreader.json")
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser TervalonCore::Interfaces::ICommandLineParser)

public:
    HdlAuthorReader();
    ~HdlAuthorReader() override;

    // True when the arguments were a hand-over, also one that can only be
    // refused or reports that nothing can be imported; false otherwise and
    // when the user cancels the choice.
    bool inspectCommandLineArguments(const QStringList& arguments) override;

    // Writes the project file of a firmware design to path (its folder is
    // made first). Only a file that was written is reported, opened and
    // added to the design; false with the reason otherwise.
    bool writeProjectFile(TervalonCore::Interfaces::IDesign* design, const QString& path, const QString& version,
                          bool open_folder, bool open_file, QString* error = nullptr);

    // The plug-in's user pages, built into the library.
    static QString helpCollection();

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

public slots:
    void handle_action_createOutputFile();

private:
    QString chooseCandidate(const QString& unit, const QStringList& candidates) const;
    void reportNothingToImport(const QString& library, const QString& unit, const QString& expected) const;
    void report(const QString& title, const QString& text, const QString& detailed = QString()) const;
};

} // namespace Plugins
