// Merging the design with a design found in the target folder, which may be
// open here or in another running instance.
#include "design_workingfolderchange.h"

#include "design.h"
#include "designmerger.h"

#include <emptying/folderemptying.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/iworkbench.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace TervalonCore {

namespace {

// How long another instance gets to save and close the partner design.
const int kOtherInstanceWait = 2500;

} // namespace

// False when the merge is refused before anything was read or changed.
bool WorkingFolderChange::mergeWithTarget()
{
    const QString abandoned = QStringLiteral(
        "Could not open existing design in target path to produce a merged design. This design will overridden.");
    const QString partner_file = mergePartnerFile();
    if (partner_file.isEmpty()) {
        log(abandoned, Logging::Logger::Warning);
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return true;
    }
    int open_count = 0;
    const int port = instancePortHolding(partner_file, &open_count);
    if (port >= 0) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = Design::tr("Design Already Open");
        question.text = Design::tr("The design you are merging with is already open in an instance of %1.<br><br>%2")
                            .arg(QCoreApplication::applicationName(), partner_file);
        question.informativeText = Design::tr("The open design will be saved before the merge is done. The merged "
                                              "design will then be opened in this instance.");
        Core::Questions::ask(question);
        Interfaces::IWorkbench::instance()->sendSaveAndCloseDesignRequest(partner_file);
        if (open_count == 1)
            Interfaces::IWorkbench::instance()->sendCloseInstanceRequest(port);
        QEventLoop loop;
        QTimer::singleShot(kOtherInstanceWait, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (refusedForHeldPartner(partner_file))
        return false;

    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    const DesignCloneConfiguration configuration = manager->cloneConfiguration();
    Interfaces::IDesign* partner = obtainPartner(partner_file, port >= 0);
    manager->makeCloneConfigurationAvailable(configuration);
    if (!partner) {
        log(abandoned, Logging::Logger::Warning);
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return true;
    }
    const bool partner_open = manager->openDesigns().contains(partner);
    DesignMerger::Request request;
    request.existing = partner;
    request.incoming = m_design;
    request.existingAlias = QStringLiteral("Existing design in target path: ") + partner_file;
    request.incomingAlias = QStringLiteral("New design");
    request.configuration = configuration;
    request.manual = m_handling == Interfaces::IDesign::ManualMerge;
    Interfaces::IDesign* merged = DesignMerger::merge(request);
    if (!merged || !takeOverMergedDesign(merged)) {
        releasePartner(partner, partner_open);
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return true;
    }
    // The partner's content lives on in this design now.
    if (partner_open) {
        QString error;
        if (partner->isModified() && !partner->isReadOnly() && !partner->saveDesign(&error))
            log(error, Logging::Logger::Warning);
        manager->closeOpenDesign(partner->designId(QStringLiteral(".")), false);
    } else {
        delete partner->objectBase();
    }
    return true;
}

// The merged design takes the partner's place and is saved over its design
// file, so a partner that another program still holds (one that was not
// asked, or did not give it up in time) is never merged with: its file and
// lock stay as they are, and the user learns who holds it.
bool WorkingFolderChange::refusedForHeldPartner(const QString& partner_file) const
{
    const QString held = FolderEmptying::heldByAnotherProgram(partner_file);
    if (held.isEmpty())
        return false;
    const QString reason = Design::tr("The design %1 was not merged with the design in %2, and nothing there was "
                                      "changed: %3. Close the design there first, or choose another folder.")
                               .arg(quotedName(), m_path, held);
    log(reason, Logging::Logger::Error);
    if (!isCommandLine())
        Core::Questions::warning(nullptr, Design::tr("Designs Not Merged"), reason);
    return true;
}

// The first design file of the target that is not this design's own: a
// design never merges with itself.
QString WorkingFolderChange::mergePartnerFile() const
{
    const QString own = m_design->designFilePath();
    const QString own_resolved = own.isEmpty() ? QString() : resolvedPath(own);
    for (const QString& file : m_designFiles) {
        if (!own.isEmpty()
            && (Core::FileUtils::comparePaths(file, own) || resolvedPath(file) == own_resolved))
            continue;
        return file;
    }
    return QString();
}

int WorkingFolderChange::instancePortHolding(const QString& design_file, int* open_count) const
{
    const QHash<int, QStringList> open = Interfaces::IWorkbench::instance()->openDesignFilesInOtherInstances();
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        for (const QString& path : it.value()) {
            if (Core::FileUtils::comparePaths(path, design_file)) {
                *open_count = int(it.value().size());
                return it.key();
            }
        }
    }
    return -1;
}

// The design open here with that design file, else one read from it (which
// belongs to this change until it is released).
Interfaces::IDesign* WorkingFolderChange::obtainPartner(const QString& design_file, bool opened_elsewhere) const
{
    for (Interfaces::IDesign* open : Interfaces::IDesignManager::instance()->openDesigns()) {
        if (open != m_design && Core::FileUtils::comparePaths(open->designFilePath(), design_file))
            return open;
    }
    Interfaces::IDesignParser::DesignParserOption options(
        Interfaces::IDesignParser::DefaultOpenOptions);
    options.setFlag(Interfaces::IDesignParser::SkipLockCheck, opened_elsewhere);
    Interfaces::IDesign* read = Interfaces::IDesignManager::instance()->parseDesignFromFile(
        design_file, QString(), AllDesignItems, options, nullptr);
    return read == m_design ? nullptr : read;
}

bool WorkingFolderChange::takeOverMergedDesign(Interfaces::IDesign* merged)
{
    m_design->startProcessingCycle();
    const bool cloned = m_design->clone(merged, DesignCloneConfiguration(), false);
    m_design->endProcessingCycle(true);
    delete merged->objectBase();
    if (!cloned)
        log(QStringLiteral("Failed to take over the merged design into design ") + quotedName()
                + QStringLiteral(". The merge is abandoned."),
            Logging::Logger::Error);
    return cloned;
}

// An abandoned merge keeps a partner the user has open and releases one that
// was read only for the merge.
void WorkingFolderChange::releasePartner(Interfaces::IDesign* partner, bool partner_open)
{
    if (!partner_open)
        delete partner->objectBase();
}

} // namespace TervalonCore
