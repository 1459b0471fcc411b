// Reconciling a design structure read from a design file with the structures
// registered in the user's environment: unknown structures are imported,
// differing versions update the environment or the design, and the design is
// bound to the identifier that results.

#include "design.h"

#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QPointer>

namespace TervalonCore {

namespace {

// One structure check: the texts go to the design's export task, boxes only
// appear in the graphical style.
class StructureCheck
{
public:
    // The imported structure is read in this initializer list, so it must not be null;
    // validateImportedStructure() checks that first. The pointers are borrowed, and the check
    // deletes neither the design nor the structure. Note that minimum_notifications is stored
    // inverted.
    StructureCheck(Design* design, DesignStructure* imported, bool minimum_notifications)
        : m_design(design)
        , m_imported(imported)
        , m_fullNotifications(!minimum_notifications)
        , m_graphical(!Core::Questions::isCommandLine())
        , m_extension(imported->extensibility() == DesignStructure::Extension)
        , m_id(imported->structureIdentifier())
    {
    }

    void run();

private:
    void log(const QString& text, Logging::Logger::MessageType type) const
    {
        Core::Interfaces::ITask::logMessageToTask(text, m_design->exportTask(), type);
    }
    // Shows a message without offering a choice. Callers pass m_fullNotifications for good news
    // and true for most failures, so failures appear even when few notifications are wanted. In
    // the command line style nothing appears, which is why callers also log the text.
    void box(QMessageBox::Icon icon, const QString& title, const QString& text, bool show) const
    {
        if (!show || !m_graphical)
            return;
        Core::Question question;
        question.icon = icon;
        question.title = title;
        question.text = text;
        Core::Questions::ask(question);
    }
    // A change the load made: logged, listed as a reason and flagged.
    void recordChange(const QString& text, Logging::Logger::MessageType type = Logging::Logger::Info)
    {
        // Design::setModificationState() resets properties of these names when the design is
        // modified after the load check is marked as done.
        log(text, type);
        m_design->addModifiedOnLoadDetailsItem(text);
        changed();
    }
    void changed() { Core::ObjectManager::setSharedProperty(m_design, QStringLiteral("Changed On Load"), true); }
    // Goes through Design::setDesignStructureID(), so binding also marks the design modified and,
    // outside a processing cycle, rebuilds the file tree if the identifier differs. The result is
    // ignored here; an unknown identifier shows up only in the log.
    void bind(const QString& id) { m_design->setDesignStructureID(id); }
    int askVersionChoice(const QString& question_text, const QString& informative, const QStringList& buttons,
                         DesignStructure* local) const;

    void importUnknown();
    void newerFileStructure(DesignStructure* local);
    void useNewerOnlyForThisDesign();
    void newerExtension(DesignStructure* local);
    void olderFileStructure(DesignStructure* local);
    void useOlderOnlyForThisDesign();
    // What keeping the file's version of a structure for one design says.
    struct OwnImport
    {
        QString lead;
        QString imported;
        QString importedTitle;
        bool shown = true;
        QString failed;
        bool failedNamesImport = false;
        QMessageBox::Icon failedIcon = QMessageBox::NoIcon;
    };
    void useImportOnlyForThisDesign(const OwnImport& own);
    // The identifier a versioned import gives: cut at the first "_v", then
    // "_v" and the imported version.
    QString versionedIdentifier() const
    {
        const int cut = m_id.indexOf(QLatin1String("_v"));
        return (cut < 0 ? m_id : m_id.left(cut)) + QStringLiteral("_v") + QString::number(m_imported->versionNumber());
    }

    Design* m_design;
    DesignStructure* m_imported;
    bool m_fullNotifications;
    bool m_graphical;
    bool m_extension;
    QString m_id;
};

// Chooses by identifier first and by version second. With version 3 in the environment, a file
// that brings version 5 takes the newer path, one that brings 2 the older path, and one that
// brings 3 needs no change. Extensions are never bound, because the design's structure identifier
// names its file structure; binding an extension would replace that structure.
void StructureCheck::run()
{
    DesignStructureManager* manager = DesignStructureManager::instance();
    if (!manager->hasDesignStructureWithID(m_id)) {
        importUnknown();
        return;
    }
    // Having the identifier does not guarantee a structure object, so the result is tested again
    // before its version is read. On failure the check ends with an error in the log and the
    // design's binding is left alone.
    QPointer<DesignStructure> local = manager->designStructureWithID(m_id);
    if (!local) {
        log(QStringLiteral("Design::importXml() can't locate valid file design structure."), Logging::Logger::Error);
        return;
    }
    const int local_version = local->versionNumber();
    const int imported_version = m_imported->versionNumber();
    if (local_version == imported_version) {
        // The arguments follow the marker numbers and not their place in the sentence: design name
        // for %1, version for %2, structure name for %3. Reordering the calls would swap the
        // values.
        log((m_extension ? Design::tr("Version of design structure extension \"%3\" on imported design \"%1\" is the "
                                      "same as in your environment (version %2).")
                         : Design::tr("Version of design structure \"%3\" on imported design \"%1\" is the same as in "
                                      "your environment (version %2)."))
                .arg(m_design->designName())
                .arg(local_version)
                .arg(local->structureName()),
            Logging::Logger::Info);
        if (!m_extension)
            bind(m_id);
    } else if (imported_version > local_version) {
        // The environment is older than the file. An extension is updated without a question,
        // while a file structure may first ask the user which version to keep.
        m_extension ? newerExtension(local) : newerFileStructure(local);
    } else if (m_extension) {
        // Nothing is written to the environment here: its extension is already the newer one and
        // the design simply uses it. With 5 in the environment and 3 in the file, the text reports
        // an update to 5 from 3. The design is flagged as changed on load, but the text is not
        // added to the list of reasons.
        const QString text = Design::tr("Successfully updated design structure extension \"%1\" to version %2 (from "
                                        "version %3) on imported design \"%4\".")
                                 .arg(m_imported->structureName())
                                 .arg(local_version)
                                 .arg(imported_version)
                                 .arg(m_design->designName());
        log(text, Logging::Logger::Info);
        changed();
        box(QMessageBox::Information, Design::tr("Design Structure Imported"), text, m_fullNotifications);
    } else {
        olderFileStructure(local);
    }
}

// Handles an identifier that the environment does not have. After a successful import the design
// is bound to that same identifier. If the import fails, a file structure falls back to "Default"
// so that the design still has a structure to open with, while a missing extension is left out and
// the binding stays as it was.
void StructureCheck::importUnknown()
{
    const QString name = m_design->designName();
    if (!DesignStructureManager::instance()->importDesignStructureFromReference(m_imported, false)) {
        const QString text =
            m_extension
                ? Design::tr("Design \"%1\" uses a design structure extension which does not exist in your "
                             "environment.<br><br>In order to open this design properly, the design structure needs to "
                             "be imported into your environment under the following name: \"%2\".<br><br>However, the "
                             "import process failed, thus the design will be opened without this extension.")
                      .arg(name, m_id)
                : Design::tr("Design \"%1\" uses a design structure which does not exist in your environment.<br><br>In "
                             "order to open this design properly, the design structure needs to be imported into your "
                             "environment under the following name: \"%2\".<br><br>However, the import process "
                             "failed, thus the design will be opened using your default design structure with name "
                             "\"%3\"")
                      .arg(name, m_id, QStringLiteral("Default"));
        // Shown even with minimum notifications, because the design opens with something other
        // than what its file asks for.
        box(QMessageBox::Critical, Design::tr("Design Structure Import Failed"), text, true);
        log(text, Logging::Logger::Error);
        // The literal must match the name given in the message above, as that text tells the user
        // which structure is used.
        if (!m_extension)
            bind(QStringLiteral("Default"));
        return;
    }
    const QString text =
        m_extension ? Design::tr("Design \"%1\" uses a design structure extension which does not exist in your "
                                 "environment.<br><br>In order to open this design properly, the extension was imported "
                                 "into your environment under the following name: \"%2\".")
                          .arg(name, m_id)
                    : Design::tr("Design \"%1\" uses a design structure which does not exist in your "
                                 "environment.<br><br>In order to open this design properly, the design structure was "
                                 "imported into your environment under the following name: \"%2\".")
                          .arg(name, m_id);
    box(QMessageBox::Information, Design::tr("Design Structure Imported"), text, m_fullNotifications);
    log(text, Logging::Logger::Info);
    if (!m_extension)
        bind(m_id);
}

// Returns the index of the chosen button in the given list, so the order of buttons is part of the
// contract: the callers treat 0 as taking the newer version for good and 1 as keeping the file's
// version for this design. Any other result makes them do nothing, which leaves the design's
// binding unchanged.
int StructureCheck::askVersionChoice(const QString& question_text, const QString& informative,
                                     const QStringList& buttons, DesignStructure* local) const
{
    QString differences;
    // The comparison fills the text for the details section; if it finds no differences, a
    // sentence saying so takes its place.
    const bool same = m_imported->compare(*local, &differences, false, QStringLiteral("\n"));
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = Design::tr("Different Design Structure Versions Detected");
    question.text = question_text;
    question.informativeText = informative;
    question.detailedText =
        same ? Design::tr("The two design structures are the same except for their version numbers.") : differences;
    question.buttons = QMessageBox::NoButton;
    question.customButtons = buttons;
    return Core::Questions::ask(question).customButton;
}

// The file brings a newer version than the environment has. The environment can be updated, which
// also affects other designs that use the structure, or the file's version can be imported for
// this design alone. The command line style takes the update without asking.
void StructureCheck::newerFileStructure(DesignStructure* local)
{
    // Both numbers are read before any update, so that the messages can still name the version
    // that was replaced.
    const int local_version = local->versionNumber();
    const int imported_version = m_imported->versionNumber();
    const QString question = Design::tr("Design \"%1\" uses a newer version (v%3) of design structure \"%2\" than you "
                                        "are using in your environment (v%4).")
                                 .arg(m_design->designName(), m_id)
                                 .arg(imported_version)
                                 .arg(local_version);
    // Prepared once because both the silent and the graphical path report success with it; it is
    // used only after the update has succeeded.
    const QString updated = Design::tr("Successfully updated your local file design structure \"%1\" to version %2 "
                                       "(from version %3).")
                                .arg(m_imported->structureName())
                                .arg(imported_version)
                                .arg(local_version);
    // Nobody can answer a question in this style, so the warning in the log stands in for it and
    // the update is tried at once.
    if (!m_graphical) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            question + QStringLiteral(". Silent execution requested. Will attempt to update your local design "
                                      "structure to the newest design structure."));
        if (DesignStructureManager::instance()->updateDesignStructureFromReference(m_imported)) {
            recordChange(updated);
        } else {
            log(Design::tr("Failed to update your local file design structure \"%1\" from version %2 to version %3. "
                           "Designs will continue to use the old design structure, and your imported design structure "
                           "\"%4\" will also use the older version.")
                    .arg(m_imported->structureName())
                    .arg(local_version)
                    .arg(imported_version)
                    .arg(m_design->designName()),
                Logging::Logger::Error);
        }
        // Bound whether or not the update worked: the identifier is the same, and it leads to
        // whichever version the environment now holds.
        bind(m_id);
        return;
    }
    // This question is asked even with minimum notifications, unlike the one in
    // olderFileStructure(), since the answer decides whether the user's own environment is
    // changed.
    const int choice = askVersionChoice(
        question,
        Design::tr("Do you want to update your local design structure to the latest version, or do you want to keep "
                   "using your current version and only view this design using the new version?"),
        {Design::tr("Update My Database"), Design::tr("Use Newer Version Only For This Design")}, local);
    if (choice == 0) {
        if (DesignStructureManager::instance()->updateDesignStructureFromReference(m_imported)) {
            box(QMessageBox::Information, Design::tr("Design Structure Imported"), updated, m_fullNotifications);
            recordChange(updated);
        } else {
            const QString text = Design::tr("Failed to update your local file design structure \"%1\" from version %2 "
                                            "to version %3. Designs will continue to use the old design structure, "
                                            "and your imported design \"%4\" will also use the older version.")
                                     .arg(m_imported->structureName())
                                     .arg(local_version)
                                     .arg(imported_version)
                                     .arg(m_design->designName());
            box(QMessageBox::Critical, Design::tr("Design Structure Update Failed"), text, true);
            log(text, Logging::Logger::Error);
        }
        // As in the silent path, a failed update still binds the design, which then uses the older
        // local version.
        bind(m_id);
    } else if (choice == 1) {
        useNewerOnlyForThisDesign();
    }
}

void StructureCheck::useNewerOnlyForThisDesign()
{
    OwnImport own;
    own.lead = Design::tr("Design uses a newer version of design structure \"%1\" than you are using in "
                          "your environment.<br><br>In order to open this design properly, ");
    own.imported = Design::tr("the new design structure was imported into your environment under "
                              "the following name: \"%2\".");
    own.importedTitle = Design::tr("Design Structure Import");
    // The question leading here ignores the notification setting, so the success message has to
    // respect it by itself.
    own.shown = m_fullNotifications;
    own.failed = Design::tr("you chose to import this design structure into your environment under the "
                            "following name: \"%2\".<br><br>However, the import process failed, thus "
                            "the design will be opened using your older version of the design "
                            "structure.");
    // This failure text contains %2, so the new name must be supplied along with the identifier.
    own.failedNamesImport = true;
    own.failedIcon = QMessageBox::NoIcon;
    useImportOnlyForThisDesign(own);
}

// Extensions offer no choice of keeping a version for one design: the environment is updated at
// once, also in the command line style. After a failure the local extension remains in use and the
// design is not flagged as changed.
void StructureCheck::newerExtension(DesignStructure* local)
{
    const int local_version = local->versionNumber();
    const int imported_version = m_imported->versionNumber();
    if (!DesignStructureManager::instance()->updateDesignStructureFromReference(m_imported)) {
        const QString text = Design::tr("Failed to update your local design structure extension \"%1\" from version %2 "
                                        "to version %3. Designs will continue to use the old extension, and your "
                                        "imported design \"%4\" will also use the older version.")
                                 .arg(m_imported->structureName())
                                 .arg(local_version)
                                 .arg(imported_version)
                                 .arg(m_design->designName());
        box(QMessageBox::Critical, Design::tr("Design Structure Update Failed"), text, true);
        log(text, Logging::Logger::Error);
        return;
    }
    const QString text = Design::tr("Successfully updated your local design structure extension \"%1\" to version %2 "
                                    "(from version %3).")
                             .arg(m_imported->structureName())
                             .arg(imported_version)
                             .arg(local_version);
    box(QMessageBox::Information, Design::tr("Design Structure Imported"), text, m_fullNotifications);
    recordChange(text);
}

// The environment is newer than the file, so updating means moving the design and leaves the
// environment untouched. With minimum notifications the choice stays 0, and the design takes the
// local version without a question.
void StructureCheck::olderFileStructure(DesignStructure* local)
{
    const int local_version = local->versionNumber();
    const int imported_version = m_imported->versionNumber();
    int choice = 0;
    if (m_fullNotifications) {
        // Without a graphical style nobody can choose: everything stays as read.
        if (!m_graphical)
            return;
        choice = askVersionChoice(
            Design::tr("Design \"%1\" uses an older version of design structure \"%2\" than you are using in your "
                       "environment.")
                .arg(m_design->designName(), m_id),
            Design::tr("Do you want to change your design to use the latest version, or do you want to keep using the "
                       "imported design structure only for this design?"),
            {Design::tr("Update Design To Use Latest Version (v%1)").arg(local_version),
             Design::tr("Use Older Version Only For This Design (v%1)").arg(imported_version)},
            local);
    }
    // No import is needed: the identifier already leads to the newer structure in the environment,
    // so binding to it is the whole update. With 5 there and 3 in the file, the text reports
    // version 2 markers filled as 5 and 3.
    if (choice == 0) {
        const QString text = Design::tr("Successfully updated design structure \"%1\" to version %2 (from version %3).")
                                 .arg(m_imported->structureName())
                                 .arg(local_version)
                                 .arg(imported_version);
        box(QMessageBox::Information, Design::tr("Design Structure Updated"), text, m_fullNotifications);
        recordChange(text);
        bind(m_id);
    } else if (choice == 1) {
        useOlderOnlyForThisDesign();
    }
}

void StructureCheck::useOlderOnlyForThisDesign()
{
    OwnImport own;
    own.lead = Design::tr("Design uses an older version of design structure \"%1\" than you are using in "
                          "your environment.<br><br>In order to open this design properly, ");
    own.imported = Design::tr("the design structure was imported into your environment under the "
                              "following name: \"%2\".<br><br>The imported design will use this "
                              "imported design structure.");
    own.importedTitle = Design::tr("Design Structure Imported");
    // The question leading here needs full notifications, so showing the message without a further
    // condition does not go against the setting.
    own.shown = true;
    own.failed = Design::tr("you chose to import this design structure into your environment.<br><br>"
                            "However, the import process failed, thus the design will be opened using "
                            "your older version of the design structure.");
    // The failure text above has no %2, and QString::arg() warns about an argument that has no
    // marker, so only the identifier is filled in.
    own.failedNamesImport = false;
    own.failedIcon = QMessageBox::Critical;
    useImportOnlyForThisDesign(own);
}

// Imports the file's version of the structure under a name of its own, for
// this design only; where a structure of that name is there already, the
// design uses it, and where the import fails, the local version.
void StructureCheck::useImportOnlyForThisDesign(const OwnImport& own)
{
    // The import may fill this with the new name even when it fails. If it stays empty, the name
    // is worked out below so that the search for an existing structure and the messages have one
    // to use.
    QString new_id;
    DesignStructureManager* manager = DesignStructureManager::instance();
    if (manager->importDesignStructureFromReference(m_imported, true, &new_id)) {
        const QString text = (own.lead + own.imported).arg(m_id, new_id);
        box(QMessageBox::Information, own.importedTitle, text, own.shown);
        // The design is bound to the new name and not to m_id, which still belongs to the
        // environment's own version.
        bind(new_id);
        recordChange(text);
        return;
    }
    if (new_id.isEmpty())
        new_id = versionedIdentifier();
    // The import failed, but a structure of that name may already be there, for instance from an
    // earlier design with the same version. Only the name is checked; the contents of the two
    // structures are not compared.
    if (manager->hasDesignStructureWithID(new_id)) {
        const QString text = (own.lead + Design::tr("you chose to import this design structure into your "
                                                    "environment under the following name: \"%2\"<br><br>However, "
                                                    "a design structure with this name already exists. Your design "
                                                    "will use this design structure which is already available."))
                                 .arg(m_id, new_id);
        box(QMessageBox::NoIcon, Design::tr("Design Structure Import Not Needed"), text, own.shown);
        bind(new_id);
        recordChange(text);
        return;
    }
    const QString failed = own.lead + own.failed;
    // Both arguments go into one call, so a "%2" inside the identifier is not taken for a marker.
    const QString text = own.failedNamesImport ? failed.arg(m_id, new_id) : failed.arg(m_id);
    box(own.failedIcon, Design::tr("Design Structure Import Failed"), text, true);
    // The original identifier is known to be in the environment, because run() checked it before
    // coming here, so the design falls back to the local version.
    bind(m_id);
    // Logged as an error but still listed as a load change, since the design ends up with a
    // version other than the one in its file.
    recordChange(text, Logging::Logger::Error);
}

} // namespace

// Entry point for the check, which lives only for this call. A null structure leaves the design
// untouched. The caller keeps the imported structure and must keep it alive until this returns,
// including while a question is open.
void Design::validateImportedStructure(DesignStructure* imported, bool minimum_notifications)
{
    if (!imported)
        return;
    StructureCheck(this, imported, minimum_notifications).run();
}

} // namespace TervalonCore
