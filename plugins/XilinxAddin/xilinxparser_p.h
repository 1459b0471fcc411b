#pragma once

#include "xilinxparser.h"

#include <FirmwareBase/firmwarescriptpreprocessor.h>

#include <designs/designconstructor.h>

#include <QPointer>
#include <QSet>
#include <QStringList>

class QAction;
class QWizard;
class QWizardPage;

namespace TervalonCore {
class DesignFile;
class NewDesignWizardPage;
}

namespace Plugins {

class InputParserOptionsDialog;
class OutputParserOptionsDialog;
class XilinxIseExamplesPage;
class XilinxReplacedFiles;

// The parser's private state: its actions, the wizards and pages its imports
// build on first use, the design constructor and the options the last import
// wizard chose.
struct XilinxParserData
{
    XilinxParserData();

    // Actions without a parent; all but the example import are made on the
    // first call of actions().
    QAction* createIseProject = nullptr;
    QAction* createPrjScript = nullptr;
    QAction* createIseTclScript = nullptr;
    QAction* readIseProject = nullptr;
    QAction* readPrjScript = nullptr;
    QAction* readIseTclScript = nullptr;
    QAction* createPlanAheadTclScript = nullptr;
    QAction* createPlanAheadProject = nullptr;
    QAction* createVivadoTclScript = nullptr;
    QAction* createVivadoProject = nullptr;
    QAction* createDiffScript = nullptr;
    QAction* importIseExample = nullptr;

    QWizard* examplesWizard = nullptr;
    XilinxIseExamplesPage* examplesPage = nullptr;

    // The export options dialog of the export in progress.
    QPointer<OutputParserOptionsDialog> outputOptionsDialog;

    QWizard* prjWizard = nullptr;
    TervalonCore::NewDesignWizardPage* prjDesignPage = nullptr;
    QWizardPage* prjPreprocessPage = nullptr;
    // Made with the wizard, which owns it (a code editor: not worth making
    // for a parser that never shows it).
    FirmwareBase::FirmwareScriptPreprocessor* preprocessor = nullptr;

    QWizard* iseProjectWizard = nullptr;
    TervalonCore::NewDesignWizardPage* iseProjectDesignPage = nullptr;
    QWizardPage* iseProjectOptionsPage = nullptr;
    InputParserOptionsDialog* iseProjectOptions = nullptr;

    QWizard* iseTclWizard = nullptr;
    TervalonCore::NewDesignWizardPage* iseTclDesignPage = nullptr;
    QWizardPage* iseTclOptionsPage = nullptr;
    InputParserOptionsDialog* iseTclOptions = nullptr;

    TervalonCore::DesignConstructor designConstructor;

    TervalonCore::Interfaces::IDesignParser::DesignParserOption lastImportOptions;

    // The user asked the PRJ import in progress to stop.
    bool prjStopRequested = false;

    // Why the last import or export failed.
    QStringList parseErrors;
    // What the last import or export left out or kept aside although it
    // succeeded.
    QStringList parseNotes;
    // The user answered the last export's question with "No".
    bool exportDeclined = false;
    // The user turned the last import's wizard down.
    bool parseCancelled = false;
    // What the last import put back of an export that ended before it was
    // complete.
    QStringList importPutBack;
    // What the last export put back of one that ended before it was complete.
    QStringList putBack;
    // The record of the files the export in progress writes over.
    XilinxReplacedFiles* replacedFiles = nullptr;
};

// Steps the imports of ISE Tcl scripts and ISE projects share.
namespace ImportSteps {

using Options = TervalonCore::Interfaces::IDesignParser::DesignParserOption;

// Whether a wizard may be shown: not in the command-line style, and not
// without a screen unless a test answers the questions (a run without a
// screen must never wait for a window nobody sees).
bool canShowWizards();

// What differs between the messages of the two imports.
struct Wording
{
    QString input;       // "input script", "input project"
    QString inputFolder; // ".tcl file path", "ISE project file path"
    QString sameFolder;  // "Tcl script file location", "ISE project location"
};

// The two-page wizard of an import: the design page and the options page.
void createWizard(QWizard** wizard, TervalonCore::NewDesignWizardPage** design_page, QWizardPage** options_page,
                  InputParserOptionsDialog** options_widget, const QString& window_title, const QString& description,
                  const TervalonCore::DesignIdParameters& parameters, Options options);
// Prepares a kept wizard for another import.
void restartWizard(QWizard* wizard, TervalonCore::NewDesignWizardPage* design_page,
                   const TervalonCore::DesignIdParameters& parameters, Options options);
// Takes the answers of the design page: returns the options for the import
// and fills the identity; *last gets the options with the page's
// existing-folder policy.
Options readDesignPage(QWizard* wizard, TervalonCore::NewDesignWizardPage* page, Options options,
                       TervalonCore::DesignIdParameters* parameters, Options* last);

// A relative working directory (also "." and "..") resolved against the
// input's folder; an empty one is that folder.
QString resolveWorkingDirectory(const QString& working_directory, const QString& input_folder,
                                Core::Interfaces::ITask* task, const Wording& wording);
// Adds the properties (all but the four part settings, which become the
// design's target part); every property of the map is adopted or deleted.
void addProperties(TervalonCore::Interfaces::IDesign* design, const XilinxParser::PropertyMap& properties);
// Adds the files with their libraries as categories, relative ones relative
// to the working directory, and marks the files matching the top name.
// Files named in testbenches (as the input names them) are for simulation
// only: they go to the test bench node. A pattern among the files is
// expanded (see expandPattern); a file that is not there is named
// (reportMissing). A top name that no file is named after is kept as the
// design's top-level instance name, with a warning. False when the program
// is to end meanwhile (FirmwareBase::importToBeGivenUp()): the design is
// built no further and nothing of the build is said, as the import is given
// up.
bool addFiles(const XilinxParser* parser, TervalonCore::Interfaces::IDesign* design,
              const QMap<QString, QString>& files, const QString& working_directory, const QString& top_name,
              Core::Interfaces::ITask* task, const QSet<QString>& testbenches = QSet<QString>());
// The top-level name from the "Top" setting: its entity (the secondary value
// when the setting names the architecture first), without a leading slash;
// empty when there is none.
QString topName(const XilinxParser* parser, const XilinxParser::PropertyMap& properties);
// Says, once the design is built, where its top level came from: a missing
// one is named in the import's answer, as the exports refuse a design
// without one.
void reportTopName(const XilinxParser* parser, const QString& name, Core::Interfaces::ITask* task,
                   const Wording& wording);
void deleteProperties(const XilinxParser::PropertyMap& properties);

// Why line line_number of input, which names file in library, is ignored:
// the file can become no file of the design (FirmwareBase::
// unusableInputFileNote), or the design file cannot hold its library (which
// becomes its category). Empty when it can.
QString unusableFileNote(qsizetype line_number, const QString& input, const QString& file, const QString& library);
// The same where the note places the file otherwise than by a line of an
// input (FirmwareBase::unusableInputFileNote).
QString unusableFileNote(const QString& where, const QString& file, const QString& library);

// Names, as notes of the parser, the files of the input that the design
// takes but that are not there: a Windows path, a file in a folder that
// cannot be read, or one that does not exist; past a hundred they are counted.
// False, and nothing named, when the program is to end meanwhile.
bool reportMissing(const XilinxParser* parser, const QList<QPointer<TervalonCore::DesignFile>>& files,
                   Core::Interfaces::ITask* task);
// The files of the folder that a name pattern of the input ("*.vhd",
// "src/*_pkg.vhd") matches, relative to base as the pattern is; a note for a
// pattern that matches none or has a pattern in its folder part.
QStringList expandPattern(const XilinxParser* parser, const QString& pattern, const QString& base,
                          Core::Interfaces::ITask* task);
// The files that addFiles reads for the paths an input names, as absolute
// paths: relative ones against the working directory, each pattern expanded
// as addFiles expands it. Read without a word to the user, for the folder an
// import empties first; what it found so far when the program is to end.
QStringList filesRead(const QStringList& named, const QString& working_directory);

} // namespace ImportSteps

} // namespace Plugins
