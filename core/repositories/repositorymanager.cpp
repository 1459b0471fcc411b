/*
 * Keeps the list of design folders, stores it in the local settings file and carries changes of
 * open designs over into the repository tree. Stored settings and structure changes pass through
 * addRepository and removeRepository, which emit repositoriesChanged with the active paths and
 * mark the display as outdated. The design parsers have to be registered before initialize runs,
 * since it collects them there, and finalize saves the list before it ends the scan thread. Open
 * designs are followed through their signals, and each is compared with a snapshot of its last
 * known identity.
 */
#include "repositorymanager.h"
#include "repositorymanager_p.h"
#include <interfaces/settingslocation.h>

#include "repositorymode.h"
#include "repositoryscanner.h"

#include <corvexacore/pathhelpers.h>
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/designmanagersignals.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QThread>
#include <QUrl>

namespace TervalonCore {

RepositoryManager* RepositoryManager::m_Instance = nullptr;

namespace {

// A repository path as the name of its own settings group: "/" separates
// groups, so the path is percent-encoded (also blanks and non-ASCII
// letters), and the plain path is stored beside the activity as well.
QString groupNameForPath(const QString& path)
{
    // For example "C:/My IP" becomes "C%3A%2FMy%20IP". The encoded text is plain ASCII, so the
    // Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// Reverses groupNameForPath; readSettings needs it only for a group without a "Path" value.
QString pathForGroupName(const QString& group)
{
    return QUrl::fromPercentEncoding(group.toLatin1());
}

} // namespace

RepositoryManager* RepositoryManager::instance()
{
    if (!m_Instance) {
        static QMutex mutex;
        QMutexLocker locker(&mutex);
        if (!m_Instance)
            m_Instance = new RepositoryManager;
    }
    return m_Instance;
}

Interfaces::IDesignRepositories* Interfaces::IDesignRepositories::instance()
{
    return RepositoryManager::instance();
}

// Runs on the first call of instance(), so the object manager must exist by then: the mode is
// registered with it here. readSettings and writeSettings rely on the mode without a null test.
RepositoryManager::RepositoryManager()
    : d(new RepositoryManagerData)
{
    d->root = new CoreGui::TreeNode(QStringLiteral("Design Repository"), this);
    Core::ObserverHints* hints = d->root->displayHints();
    hints->setDisplayFlagsHint(Core::ObserverHints::ItemView | Core::ObserverHints::NavigationBar
                               | Core::ObserverHints::ActionToolBar);
    hints->setActionHints(CoreGui::ObserverWidget::ActionDeleteItem | CoreGui::ObserverWidget::ActionRefreshView
                          | CoreGui::ObserverWidget::ActionFindItem);
    d->root->enableCategorizedDisplay(0);
    d->root->addItem(tr("Not scanned yet, press Refresh"));
    d->mode = new RepositoryMode;
    Core::CorvexaCoreApplication::objectManager()->registerObject(d->mode, Core::CorvexaCategory());
}

RepositoryManager::~RepositoryManager()
{
    delete d;
}

// Can run again without doubling anything: the parser list is emptied first, the connections are
// unique and followDesign skips designs it knows.
void RepositoryManager::initialize()
{
    d->design_parsers.clear();
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QStringLiteral("com.Core.Interfaces.IDesignParser/1.0"))) {
        if (auto* parser = qobject_cast<Interfaces::IDesignParser*>(object))
            d->design_parsers.append(parser);
    }
    DesignStructureManager* structures = DesignStructureManager::instance();
    connect(structures, &DesignStructureManager::designRepositoryPathsChanged, this,
            &RepositoryManager::refreshStructureSpecifiedRepositoryPaths, Qt::UniqueConnection);
    connect(structures, &DesignStructureManager::designStructuresChanged, this,
            &RepositoryManager::refreshStructureSpecifiedRepositoryPaths, Qt::UniqueConnection);
    connect(Interfaces::DesignManagerSignals::instance(), &Interfaces::DesignManagerSignals::designCountChanged, this,
            &RepositoryManager::followOpenDesigns, Qt::UniqueConnection);
    followOpenDesigns();
    readSettings();
}

void RepositoryManager::finalize()
{
    writeSettings(false);
    stopScanThread();
    d->finalized = true;
}

// Shut-down: a running scan is asked to stop, and the thread ends before the
// plug-ins whose parsers it calls go away.
void RepositoryManager::stopScanThread()
{
    if (!d->scan_thread)
        return;
    // The stop request comes first because quit() only ends the thread's event loop once control
    // returns to it; wait() would otherwise block until the whole scan is through.
    if (d->scanner)
        d->scanner->requestStop();
    d->scan_thread->quit();
    d->scan_thread->wait();
}

bool RepositoryManager::containsRepository(const QString& path) const
{
    for (auto it = d->repositories.cbegin(); it != d->repositories.cend(); ++it) {
        if (Core::samePathIgnoringCase(it.key(), path))
            return true;
    }
    return false;
}

QStringList RepositoryManager::repositoryPaths(bool active_only) const
{
    QStringList paths;
    for (auto it = d->repositories.cbegin(); it != d->repositories.cend(); ++it) {
        if (!active_only || it.value().active)
            paths.append(it.key());
    }
    return paths;
}

// A path that isn't listed yields a default record, whose empty path is the sign for "not found";
// addRepository refuses empty paths, so the two can't be confused.
RepositoryParameters RepositoryManager::repository(const QString& path) const
{
    for (auto it = d->repositories.cbegin(); it != d->repositories.cend(); ++it) {
        if (Core::samePathIgnoringCase(it.key(), path))
            return it.value();
    }
    return RepositoryParameters();
}

bool RepositoryManager::repositoryActive(const QString& path) const
{
    const RepositoryParameters parameters = repository(path);
    return !parameters.path.isEmpty() && parameters.active;
}

void RepositoryManager::addRepository(const QString& path, bool active)
{
    // Adding "c:/ip" when "C:/IP" is listed changes nothing, not even the activity, and emits no
    // signal.
    if (path.isEmpty() || containsRepository(path))
        return;
    d->repositories.insert(path, RepositoryParameters{path, active});
    emit repositoriesChanged(repositoryPaths(true));
    markDisplayAsOutdated();
}

void RepositoryManager::removeRepository(const QString& path)
{
    for (auto it = d->repositories.begin(); it != d->repositories.end(); ++it) {
        if (Core::samePathIgnoringCase(it.key(), path)) {
            d->repositories.erase(it);
            emit repositoriesChanged(repositoryPaths(true));
            markDisplayAsOutdated();
            // erase() invalidates the iterator, so the loop must end here; addRepository keeps out
            // case variants, so there is no second match to look for.
            return;
        }
    }
}

void RepositoryManager::removeAllRepositories()
{
    d->repositories.clear();
    emit repositoriesChanged(repositoryPaths(true));
    markDisplayAsOutdated();
}

void RepositoryManager::setRepositoryActive(const QString& path, bool active)
{
    RepositoryParameters parameters = repository(path);
    if (parameters.path.isEmpty())
        return;
    // The record is kept under its own key: the list holds each folder once.
    for (auto it = d->repositories.begin(); it != d->repositories.end(); ++it) {
        if (Core::samePathIgnoringCase(it.key(), path)) {
            it.value().active = active;
            break;
        }
    }
    emit repositoriesChanged(repositoryPaths(true));
    markDisplayAsOutdated();
}

QStringList RepositoryManager::activeDatabaseRepositoryPaths() const
{
    DesignStructureManager* structures = DesignStructureManager::instance();
    QStringList paths;
    for (const QString& id : structures->designStructureIDs()) {
        DesignStructure* structure = structures->designStructureWithID(id);
        if (structure && structure->extensibility() == DesignStructure::Extendible)
            paths.append(structures->activeDesignRepositoryPathForStructure(id, true));
    }
    // Several structures can name one folder. This pass drops exact repeats only; spellings that
    // differ in case are caught later by addRepository.
    paths.removeDuplicates();
    paths.append(Interfaces::IDesignManager::instance()->standardPath(Interfaces::IDesignManager::StandardPathDesigns)
                 + QDir::separator() + QStringLiteral("ExtractedArchives"));
    return paths;
}

// Swaps the folders prescribed last time for the current ones and keeps their activity. If
// "D:/lib" was switched off and is still prescribed, it is remembered as inactive, removed and
// added again with active false. A newly prescribed folder starts active; one no longer prescribed
// stays out.
void RepositoryManager::refreshStructureSpecifiedRepositoryPaths()
{
    QList<RepositoryParameters> remembered;
    for (const QString& path : std::as_const(d->structure_specified_paths)) {
        const RepositoryParameters parameters = repository(path);
        if (!parameters.path.isEmpty())
            remembered.append(parameters);
        removeRepository(path);
    }
    const QStringList current = activeDatabaseRepositoryPaths();
    for (const QString& path : current) {
        bool active = true;
        for (const RepositoryParameters& parameters : std::as_const(remembered)) {
            if (Core::samePathIgnoringCase(parameters.path, path))
                active = parameters.active;
        }
        addRepository(path, active);
    }
    // The list is saved under "PreviousDatabaseSpecifiedRepositories", so the next session also
    // knows which entries came from structures and can retire them.
    d->structure_specified_paths = current;
    emit repositoriesChanged(repositoryPaths(true));
}

bool RepositoryManager::scanOnStartup() const
{
    return d->scan_on_startup;
}

void RepositoryManager::setScanOnStartup(bool scan)
{
    d->scan_on_startup = scan;
}

void RepositoryManager::readSettings()
{
    d->repositories.clear();
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Repositories"));
    d->scan_on_startup = settings.value(QStringLiteral("ScanOnStartup"), true).toBool();
    d->structure_specified_paths = settings.value(QStringLiteral("PreviousDatabaseSpecifiedRepositories")).toStringList();
    d->expanded_view_items = settings.value(QStringLiteral("ExpandedViewItems")).toStringList();
    d->mode->setExpandedRepoViewItems(d->expanded_view_items);
    // childGroups() returns groups only, so the plain keys read above are not taken for
    // repositories. An entry without stored activity counts as active.
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        settings.beginGroup(group);
        QString path = settings.value(QStringLiteral("Path")).toString();
        if (path.isEmpty())
            path = pathForGroupName(group);
        const bool active = settings.value(QStringLiteral("Activity"), true).toBool();
        settings.endGroup();
        addRepository(path, active);
    }
    settings.endGroup();
    emit repositoriesChanged(repositoryPaths(true));
}

void RepositoryManager::writeSettings(bool scan_after)
{
    {
        // The inner block ends the life of the settings object, whose destructor writes pending
        // changes to disk before a scan can start.
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Repositories"));
        settings.setValue(QStringLiteral("ScanOnStartup"), d->scan_on_startup);
        settings.setValue(QStringLiteral("PreviousDatabaseSpecifiedRepositories"), d->structure_specified_paths);
        const QStringList expanded = d->mode->expandedRepoViewItems();
        // An empty answer from the mode doesn't wipe the stored expansion; the last non-empty list
        // is written again.
        if (!expanded.isEmpty())
            d->expanded_view_items = expanded;
        settings.setValue(QStringLiteral("ExpandedViewItems"), d->expanded_view_items);
        // Old groups go first, or folders removed from the list would come back at the next
        // readSettings().
        for (const QString& group : settings.childGroups())
            settings.remove(group);
        for (auto it = d->repositories.cbegin(); it != d->repositories.cend(); ++it) {
            settings.beginGroup(groupNameForPath(it.key()));
            settings.setValue(QStringLiteral("Path"), it.key());
            settings.setValue(QStringLiteral("Activity"), it.value().active);
            settings.endGroup();
        }
        settings.endGroup();
    }
    if (scan_after)
        scan();
}

// An open design wins, so callers see its unsaved state rather than the file's. Without a match
// the result is null if only open designs are wanted, otherwise whatever the parser returns.
Interfaces::IDesign* RepositoryManager::getDesignForDesignFile(const QString& design_file, bool open_designs_only,
    Interfaces::IDesignParser::DesignParserOption parser_options)
{
    for (Interfaces::IDesign* design : Interfaces::IDesignManager::instance()->openDesigns()) {
        const QString path = design->designFilePath();
        if (!path.isEmpty() && Core::FileUtils::comparePaths(path, design_file, Qt::CaseInsensitive))
            return design;
    }
    if (open_designs_only)
        return nullptr;
    return Interfaces::IDesignManager::instance()->parseDesignFromFile(
        design_file, QString(), AllDesignItems, parser_options, nullptr);
}

void RepositoryManager::setActiveRepositoryItemFile(QString design_file)
{
    d->active_item_file = design_file;
}

QString RepositoryManager::activeRepositoryItemFile() const
{
    return d->active_item_file;
}

void RepositoryManager::requestCiUrlDisplayRequest(QString url_string)
{
    emit ciUrlDisplayRequest(url_string);
}

RepositoryMode* RepositoryManager::repositoryMode() const
{
    return d->mode;
}

// Designs the user creates, saves, renames, steps or re-vendors reach the
// tree through their own signals: the manager follows every open design.
void RepositoryManager::followOpenDesigns()
{
    for (Interfaces::IDesign* design : Interfaces::IDesignManager::instance()->openDesigns())
        followDesign(design);
}

// Takes a snapshot of the design and links its signals to a comparison with it; following alone
// leaves the tree as it is. Known designs are skipped, because followOpenDesigns revisits all open
// ones on each count change and Qt can't make lambda connections unique.
void RepositoryManager::followDesign(Interfaces::IDesign* design)
{
    QObject* object = design ? design->objectBase() : nullptr;
    if (!object || d->followed_designs.contains(object))
        return;
    DesignIdParameters seen = design->designIdParameters();
    seen.designFilePath = design->designFilePath();
    d->followed_designs.insert(object, seen);
    QPointer<QObject> guarded(object);
    // The interface pointer can't tell whether its object is gone, so the guarded pointer is
    // tested before it is used.
    const auto check = [this, guarded, design] {
        if (!guarded)
            return;
        DesignIdParameters now = design->designIdParameters();
        now.designFilePath = design->designFilePath();
        const DesignIdParameters before = d->followed_designs.value(guarded);
        // The new snapshot is stored before the tree is updated, so a check started by those
        // updates compares with the current state and doesn't repeat them.
        d->followed_designs.insert(guarded, now);
        if (now.designFilePath.isEmpty())
            return;
        QString file = before.designFilePath;
        // After a save under a new name, the entry for "a.xml" moves to "b.xml" before the lookup
        // below, which would otherwise miss it and add a second one. A design with its first path
        // has no old entry and goes straight to that lookup.
        if (!file.isEmpty() && file != now.designFilePath && repositoryItemForFile(file)) {
            updateRepositoryItemFileName(file, now.designFilePath);
        }
        file = now.designFilePath;
        if (!repositoryItemForFile(file)) {
            addRepositoryItemFromFile(file);
            return;
        }
        // Each field is passed on alone: going from version 1.0 to 1.1 with vendor and library
        // unchanged makes one call.
        if (before.version != now.version)
            updateRepositoryItemVersion(file, now.version);
        if (before.vendor != now.vendor)
            updateRepositoryItemVendor(file, now.vendor);
        if (before.library != now.library)
            updateRepositoryItemLibrary(file, now.library);
    };
    // The pointer serves only as a key here. Without the removal, a later object at the same
    // address would be taken for one already followed and never linked.
    connect(object, &QObject::destroyed, this, [this, object] { d->followed_designs.remove(object); });
    if (auto* concrete = qobject_cast<Design*>(object)) {
        connect(concrete, &Design::designIdChanged, this, check);
        connect(concrete, &Design::versionChanged, this, check);
        connect(concrete, &Design::designInformationChanged, this, check);
        // Only the change to unmodified counts, as after a save; edits in between aren't compared
        // through this signal.
        connect(concrete, &Design::modificationStateChanged, this, [check](bool modified) {
            if (!modified)
                check();
        });
    }
}

} // namespace TervalonCore
