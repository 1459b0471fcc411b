// Recent designs of the design manager: the design files opened last, kept
// in the local settings file and offered in the "Recent Designs" menus.

#include "designmanager.h"

#include <corelog.h>
#include <interfaces/idesign.h>

#include <corvexacore/questions.h>
#include <corvexacore/settingsfile.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <manager/designmanagerhelpers.h>

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace TervalonCore {

namespace {

// Keeps three stores in step: a stack of design file paths, newest first, and two maps from a
// native path to the design's id and type name. Methods that change single entries read the
// settings file again first, edit the members, then write them back and announce the change;
// clearing skips the reading. The list queries answer from the members alone and so show what the
// last read or change left there. The menus are built from the same members, with actions whose
// object name carries the path to the slot that opens it.
const char kGroup[] = "Designs/General";
const char kIdsKey[] = "recent_design_map";
const char kTypesKey[] = "recent_design_types";
const char kStackKey[] = "recent_design_stack";

// Map keys go through here, so that a file has one key whichever separators its path came with. On
// Windows "C:/a/b" turns into the form with backslashes; elsewhere the path comes back unchanged.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Gives one value per path in the order of the stack, so that index i of the result belongs to
// path i. A path without a map entry yields an empty string instead of being left out, which keeps
// both lists the same length.
QStringList lookUp(const QStringList& stack, const QVariantMap& map)
{
    QStringList values;
    values.reserve(stack.size());
    for (const QString& path : stack)
        values.append(map.value(nativePath(path)).toString());
    return values;
}

} // namespace

// Replaces the members with what the file holds and compares them with the copies taken before.
// Absent keys read as empty containers, so a new settings file simply gives an empty list.
void DesignManager::readRecentDesignData()
{
    const QStringList old_stack = m_recentStack;
    const QVariantMap old_ids = m_recentIds;
    const QVariantMap old_types = m_recentTypes;
    {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kGroup));
        m_recentIds = settings.value(QLatin1String(kIdsKey)).toMap();
        m_recentTypes = settings.value(QLatin1String(kTypesKey)).toMap();
        m_recentStack = settings.value(QLatin1String(kStackKey)).toStringList();
    }
    m_recentDataLoaded = true;
    // A list grown past the limit (by hand, or by an older version) is cut
    // back to it here, so that no caller ever sees more.
    dropOldestRecentDesigns(RecentDesignsLimit);
    // Compared after the cut: an overlong list that is read twice ends up the same both times and
    // causes no second signal. The cut list is not written back here, so the file keeps the extra
    // entries until the next write.
    if (m_recentStack != old_stack || m_recentIds != old_ids || m_recentTypes != old_types)
        emit recentDesignsChanged(recentDesignIDs(), recentDesignPaths());
}

// Sets all three values within a single change. A failure is logged with its reason and not
// reported to the caller: the members keep their new content for this session.
void DesignManager::writeRecentDesignData() const
{
    QString error;
    const bool written = Core::SettingsFile::change(localSettingsPath(), [this](QSettings& settings) {
        settings.beginGroup(QLatin1String(kGroup));
        settings.setValue(QLatin1String(kIdsKey), m_recentIds);
        settings.setValue(QLatin1String(kTypesKey), m_recentTypes);
        settings.setValue(QLatin1String(kStackKey), m_recentStack);
    }, &error);
    if (!written)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("The recent designs were not kept. ") + error);
}

// Takes paths from the end, where the oldest stand, since new ones are prepended: with keep 2, a
// stack of a, b, c, d loses d and then c. A negative keep counts as 0, so the loop ends before
// takeLast() meets an empty list. Only the members change; storing them is left to the caller.
void DesignManager::dropOldestRecentDesigns(int keep)
{
    while (m_recentStack.size() > qMax(0, keep)) {
        const QString oldest = nativePath(m_recentStack.takeLast());
        // The same path may still be listed further up (a list edited by hand).
        if (!m_recentStack.contains(oldest)) {
            m_recentIds.remove(oldest);
            m_recentTypes.remove(oldest);
        }
    }
}

void DesignManager::refreshRecentDesignData()
{
    readRecentDesignData();
}

void DesignManager::addRecentDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    const QString path = design->designFilePath();
    // A design without a design file cannot be opened again from the list.
    if (path.isEmpty())
        return;
    // The write below replaces all three stored values. Without reading first, entries that
    // reached the file since the last read would be lost.
    readRecentDesignData();
    const QString key = nativePath(path);
    // A listed path only moves to the front, so nothing has to go. A new one needs a free place:
    // the list is cut to one below the limit, and the prepend then brings it to the limit at most.
    if (m_recentStack.contains(path)) {
        m_recentStack.removeAll(path);
    } else {
        dropOldestRecentDesigns(RecentDesignsLimit - 1);
    }
    m_recentStack.prepend(path);
    // insert() overwrites an existing key, so a path that was already known takes on the id and
    // type of the design passed in.
    m_recentIds.insert(key, design->designId(QStringLiteral(".")));
    m_recentTypes.insert(key, design->designTypeName());
    writeRecentDesignData();
    emit recentDesignsChanged(recentDesignIDs(), recentDesignPaths());
}

// Follows a changed id of a design that is already listed; it adds no entry and leaves the order
// alone. A null design becomes an empty path and leaves by the same check as a design without a
// file.
void DesignManager::updateRecentDesignId(Interfaces::IDesign* design)
{
    const QString path = design ? design->designFilePath() : QString();
    if (path.isEmpty())
        return;
    readRecentDesignData();
    const QString key = nativePath(path);
    const QString id = design->designId(QStringLiteral("."));
    if (!m_recentStack.contains(path) || m_recentIds.value(key).toString() == id)
        return;
    m_recentIds.insert(key, id);
    m_recentTypes.insert(key, design->designTypeName());
    writeRecentDesignData();
    emit recentDesignsChanged(recentDesignIDs(), recentDesignPaths());
}

void DesignManager::removeRecentDesign(const QString& path)
{
    readRecentDesignData();
    // Cleaned before the comparison, so that "/data/x/../a" is looked for as "/data/a".
    const QString cleaned = nativePath(QDir::cleanPath(path));
    if (m_recentStack.contains(cleaned)) {
        m_recentStack.removeAll(cleaned);
        m_recentIds.remove(cleaned);
        m_recentTypes.remove(cleaned);
        emit recentDesignsChanged(recentDesignIDs(), recentDesignPaths());
    }
    // Written even if the path was not listed, which also stores a list that the read above has
    // cut to the limit.
    writeRecentDesignData();
}

QStringList DesignManager::removeNonExistingRecentDesigns()
{
    readRecentDesignData();
    // Gathered in a list of their own first: removeRecentDesign() reloads and edits m_recentStack,
    // which must not change under the loop that walks it.
    QStringList missing;
    for (const QString& path : std::as_const(m_recentStack)) {
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    for (const QString& path : std::as_const(missing)) {
        removeRecentDesign(path);
        log(Logging::Logger::Info, QStringLiteral("Removed non-existing recent design path: ") + path);
    }
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Info,
        QStringLiteral("Removed %1 non-existing recent design path(s).").arg(missing.size()));
    writeRecentDesignData();
    emit recentDesignsChanged(recentDesignIDs(), recentDesignPaths());
    return missing;
}

// Does not read the file first, since nothing in it is to stay: the write replaces the stored
// values with empty ones.
void DesignManager::clearRecentDesigns()
{
    m_recentIds.clear();
    m_recentTypes.clear();
    m_recentStack.clear();
    emit recentDesignsChanged(QStringList(), QStringList());
    writeRecentDesignData();
    log(Logging::Logger::Info, QStringLiteral("Successfully cleared recent design list."));
}

QStringList DesignManager::recentDesignPaths() const
{
    return m_recentStack;
}

QStringList DesignManager::recentDesignIDs() const
{
    return lookUp(m_recentStack, m_recentIds);
}

QStringList DesignManager::recentDesignTypes() const
{
    return lookUp(m_recentStack, m_recentTypes);
}

// The result is a map key, so it has native separators and may be spelled differently from the
// path in the stack. An unknown id gives an empty string.
QString DesignManager::recentDesignPath(const QString& design_id) const
{
    // QVariantMap iterates its paths in sorted order: the first match is the
    // path that sorts first.
    for (auto it = m_recentIds.cbegin(); it != m_recentIds.cend(); ++it) {
        if (it.value().toString() == design_id)
            return it.key();
    }
    return QString();
}

CoreGui::ActionContainer* DesignManager::recentDesignsMenuContainer()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (!actions)
        return nullptr;
    bool existed = false;
    CoreGui::ActionContainer* container = actions->createMenu(QStringLiteral("File.RecentDesigns"), &existed);
    QMenu* menu = container ? container->menu() : nullptr;
    if (!menu)
        return container;
    menu->setTitle(tr("Recent Designs"));
    menu->setIcon(QIcon(QStringLiteral(":/icons/mode_designs_64x64.png")));
    // A menu listed twice would be filled twice by refreshRecentDesigns().
    if (!m_recentMenus.contains(menu))
        m_recentMenus.append(menu);
    refreshRecentDesigns();
    return container;
}

// Adds the folder to ids that occur more than once, as the entries could not be told apart
// otherwise: ids A, B, A with the files /x/a, /y/b, /z/a become "A (/x)", "B", "A (/z)".
QStringList DesignManager::recentDesignLabels(const QStringList& ids, const QStringList& paths)
{
    QStringList labels;
    labels.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        const QString& id = ids.at(i);
        labels.append(!id.isEmpty() && ids.count(id) > 1
                          ? id + QStringLiteral(" (") + nativePath(QFileInfo(paths.value(i)).path()) + QLatin1Char(')')
                          : id);
    }
    return labels;
}

void DesignManager::refreshRecentDesigns()
{
    // A destroyed menu leaves a null pointer behind. Dropping these first lets the loops below use
    // the menus unchecked.
    m_recentMenus.removeAll(QPointer<QMenu>());
    if (m_recentMenus.isEmpty())
        return;
    const QStringList ids = recentDesignIDs();
    const QStringList paths = recentDesignPaths();
    if (ids.size() != paths.size()) {
        qWarning() << Q_FUNC_INFO << "received invalid parameters.";
        return;
    }
    // The actions have this manager as parent, so clear() only takes them out of the menus;
    // deleting them is left to the next loop.
    for (const QPointer<QMenu>& menu : std::as_const(m_recentMenus))
        menu->clear();
    // The menus share their actions: they are made anew on every refresh. The
    // old ones go later, since the one triggered may be what led here.
    for (const QPointer<QAction>& action : std::as_const(m_recentActions)) {
        if (action)
            action->deleteLater();
    }
    m_recentActions.clear();

    const QStringList open_ids = openDesignIds();
    const QStringList labels = recentDesignLabels(ids, paths);
    for (int i = 0; i < paths.size(); ++i) {
        const QString& id = ids.at(i);
        if (id.isEmpty() || open_ids.contains(id))
            continue;
        auto* action = new QAction(labels.at(i), this);
        action->setToolTip(paths.at(i));
        // The label may be only an id, so the path travels in the object name, where the triggered
        // slot picks it up.
        action->setObjectName(paths.at(i));
        connect(action, &QAction::triggered, this, &DesignManager::handleRecentDesignActionTriggered);
        m_recentActions.append(action);
    }
    // Reached also when the listed designs are all open: the menus then stay empty and disabled,
    // without the two entries that tidy the list.
    if (m_recentActions.isEmpty()) {
        for (const QPointer<QMenu>& menu : std::as_const(m_recentMenus))
            menu->setEnabled(false);
        return;
    }
    auto* clear = new QAction(tr("Clear List"), this);
    connect(clear, &QAction::triggered, this, &DesignManager::clearRecentDesigns);
    auto* remove_missing = new QAction(tr("Remove Non-Existing"), this);
    connect(remove_missing, &QAction::triggered, this, &DesignManager::removeNonExistingRecentDesigns);
    for (const QPointer<QMenu>& menu : std::as_const(m_recentMenus)) {
        for (const QPointer<QAction>& action : std::as_const(m_recentActions))
            menu->addAction(action);
        menu->addSeparator();
        menu->addAction(clear);
        menu->addAction(remove_missing);
        menu->setEnabled(true);
    }
    // Added only after the menus are filled, so that they do not appear among the designs, yet the
    // next refresh deletes them with the others.
    m_recentActions.append(clear);
    m_recentActions.append(remove_missing);
}

void DesignManager::handleRecentDesignActionTriggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // Copied out of the action here, because the refresh at the end schedules that action for
    // deletion.
    const QString path = action->objectName();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        addDesignFromFile(path, QString(), AllDesignItems,
            Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
        return;
    }
    log(Logging::Logger::Error,
        QStringLiteral("Previous design file does not exist anymore. Will not attempt to open it at: ")
            + (path.isEmpty() ? QStringLiteral("Empty Location") : path));
    Core::Questions::warning(nullptr, QStringLiteral("Cannot Find Previous Design File"),
                             QStringLiteral("The recent design you are trying to open does not exist anymore at "
                                            "path:<br><br>")
                                 + path.toHtmlEscaped()
                                 + QStringLiteral("<br><br>This design will be removed from your list of previous "
                                                  "designs."));
    removeRecentDesign(path);
    refreshRecentDesigns();
}

} // namespace TervalonCore
