#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/iexportable.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/sharedproperty.h>

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>

#include <functional>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class DesignProperty;

namespace Interfaces {
class IDesign;
}

// The one place where new designs come into being: empty, from the
// contents of a folder or as an example of a structure, each reporting to a
// task of its own ("Create Empty Design", "Create Design From Folder",
// "Create Example Design"), and where a new design is checked and handed to
// the open designs.
class TERVALONCORE_EXPORT DesignConstructor : public QObject, public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::ITaskContainer)

public:
    using ParserOptions = Interfaces::IDesignParser::DesignParserOption;

    explicit DesignConstructor(QObject* parent = nullptr);
    ~DesignConstructor() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

public slots:
    // A new design of the record's type and structure with its identity and
    // working folder; not yet open, owned by the caller. Null (errorMsg says
    // why) without a type or structure, or when the type cannot be produced.
    Interfaces::IDesign* createEmptyDesign(DesignIdParameters design_id_parameters, QString* errorMsg = nullptr,
                                           TervalonCore::DesignConstructor::ParserOptions parserOptions
                                           = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions),
                                           Core::Interfaces::ITask* task = nullptr, bool emit_on_completion = true,
                                           bool assign_physical_working_folder = false);
    // A design imported from a received file (a project, a file list, a
    // script): as createEmptyDesign, but its name, often taken from the
    // file's name, must obey the rules of a name a user types, and it never
    // takes the place of an existing design. Its design file is locked from
    // here on, like an open design's, so that another import of the same
    // name (in this program or another) fails clearly instead of overwriting
    // it. Where someone can be asked, a conflict offers to open the existing
    // design or to import under another name; otherwise null, and errorMsg
    // says why. decided is set when the user chose there (the existing
    // design opened, or nothing), or when emptying the folder first stopped
    // the import and said why: that is no failure to show again. Options
    // that ask to empty an existing working folder first ("Empty Directory
    // First") empty it here, before anything of the import is made in it.
    // A folder that holds the file imported, or one of the files it names
    // (named_files gives them, as absolute paths, when the folder is about to
    // be emptied), is refused as it is, with the files it holds named.
    Interfaces::IDesign* createImportedDesign(DesignIdParameters design_id_parameters, QString* errorMsg,
                                              TervalonCore::DesignConstructor::ParserOptions parserOptions,
                                              Core::Interfaces::ITask* task = nullptr, bool* decided = nullptr,
                                              const std::function<QStringList()>& named_files = {});
    // The folder's entries (or, searching sub-folders, every file below it
    // that the filter list lets through) become the design's items; the
    // folder becomes its working folder. With a design given, the items join it.
    Interfaces::IDesign* createDesignFromFolder(const QString& source_folder,
        DesignIdParameters design_id_parameters, bool search_sub_folders = false,
        const QString& filter_list = QString(), const QString& additional_ignore_list = QString(),
        QString* errorMsg = nullptr,
        TervalonCore::DesignConstructor::ParserOptions parserOptions
        = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions),
        Core::Interfaces::ITask* task = nullptr, Interfaces::IDesign* design = nullptr,
        bool emit_on_completion = true);
    // A design whose working folder holds one small test file per file
    // pattern of its structure.
    Interfaces::IDesign* createExampleDesign(DesignIdParameters design_id_parameters,
        QString* errorMsg = nullptr,
        TervalonCore::DesignConstructor::ParserOptions parserOptions
        = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions),
        Core::Interfaces::ITask* task = nullptr, bool emit_on_completion = true);
    bool validateConstructedDesign(Interfaces::IDesign* design,
        Core::Interfaces::ITask* task = nullptr, const QString& creation_error_message = QString(),
        TervalonCore::DesignConstructor::ParserOptions parserOptions
        = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions));
    // Adds a good design to the open designs; a design they refuse is deleted.
    bool validateAndAddConstructedDesign(Interfaces::IDesign* design,
        Core::Interfaces::ITask* task = nullptr, const QString& creation_error_message = QString(),
        TervalonCore::DesignConstructor::ParserOptions parserOptions
        = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions));
    // False when the folder could not be set up (its emptying refused, say):
    // the design then keeps no folder of its own and cannot be saved; reason,
    // when given, takes the first error that the set-up logged.
    static bool assignPhysicalWorkingFolderToDesign(Interfaces::IDesign* design_iface,
        const QString& working_folder_path,
        TervalonCore::DesignConstructor::ParserOptions parserOptions
        = ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions),
        Core::Interfaces::ITask* task = nullptr, bool save_design = true, QString* reason = nullptr);
    // Whether the options ask for an existing working folder to be emptied
    // first (the first existing-folder bit set is 0x0400, with 0x0002).
    static bool emptiesExistingFolderFirst(ParserOptions options);

signals:
    void designConstructed(TervalonCore::Interfaces::IDesign* new_design, const QString& error_msg = QString());

private:
    Core::Interfaces::ITask* startConstructionTask(const QString& name, Core::Interfaces::ITask* parent,
                                                   ParserOptions options);
    void finishConstruction(Core::Interfaces::ITask* task, Interfaces::IDesign* design, QString* errorMsg,
                            bool emit_on_completion);
    void addFolderEntries(Interfaces::IDesign* design, const QString& source_folder,
                          const QString& additional_ignore_list, Core::Interfaces::ITask* task);
    // Adds the files found below the folder; false, having added nothing,
    // when the program's end stopped the search.
    bool addFilesBelowFolder(Interfaces::IDesign* design, const QString& source_folder, const QString& filter_list,
                             const QString& additional_ignore_list, Core::Interfaces::ITask* task);
    QStringList writeExampleFiles(Interfaces::IDesign* design, Core::Interfaces::ITask* task) const;
    // "Empty Directory First" for an example's folder; false (errorMsg says
    // why) when it stays as it was.
    static bool emptyExampleFolder(Interfaces::IDesign* design, const QString& folder, QString* errorMsg,
                                   Core::Interfaces::ITask* task);

public:
    // New design properties (no parent, owned by the caller) from the
    // parameter list, each also reading its own extension content. Values
    // are read as by SharedPropertyXml::importSharedPropertiesFromIpXactParameters.
    static QList<DesignProperty*> importDesignPropertiesFromIpXactParameters(
        QDomDocument* doc, QDomElement* object_node, Core::Interfaces::ITask* task = nullptr,
        QStringList* kept_as_text = nullptr);
};

} // namespace TervalonCore
