#include "actionmanager.h"

#include "actioncontainer.h"
#include "command.h"
#include "commandeditor.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/xmltext.h>

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <corvexacore/errormessage.h>

namespace CoreGui {
namespace {

const char kRootElement[] = "ShortcutMapping";
const char kCommandElement[] = "Command";
const char kIdAttribute[] = "Id";
const char kShortcutAttribute[] = "Shortcut";

using Core::setError;

} // namespace

ActionManager::ActionManager(Core::ContextManager* contextManager, QObject* parent)
    : QObject(parent)
    , m_contextManager(contextManager)
    , m_commandObserver(new Core::Observer(QStringLiteral("Commands"), this))
{
    if (m_contextManager) {
        connect(m_contextManager, &Core::ContextManager::activeContextsChanged, this,
                &ActionManager::updateCommands);
    }
}

ActionManager::~ActionManager()
{
    qDeleteAll(m_menus);
    qDeleteAll(m_menuBars);
}

ActionContainer* ActionManager::createMenu(const QString& id, bool* existed)
{
    if (existed)
        *existed = m_menus.contains(id);
    if (ActionContainer* found = m_menus.value(id))
        return found;
    auto* qmenu = new QMenu(id);
    qmenu->setObjectName(id);
    auto* container = new ActionContainer(id, qmenu);
    m_menus.insert(id, container);
    return container;
}

ActionContainer* ActionManager::menu(const QString& id) const
{
    return m_menus.value(id);
}

ActionContainer* ActionManager::createMenuBar(const QString& id, bool* existed)
{
    if (existed)
        *existed = m_menuBars.contains(id);
    if (ActionContainer* found = m_menuBars.value(id))
        return found;
    auto* bar = new QMenuBar;
    bar->setObjectName(id);
    auto* container = new ActionContainer(id, bar);
    m_menuBars.insert(id, container);
    return container;
}

ActionContainer* ActionManager::menuBar(const QString& id) const
{
    return m_menuBars.value(id);
}

Command* ActionManager::registerAction(const QString& id, QAction* action, const QList<int>& contexts)
{
    if (id.isEmpty() || !action)
        return nullptr;
    Command* target = command(id);
    if (!target)
        target = createCommand(id, QString());
    QList<int> targetContexts = contexts;
    if (targetContexts.isEmpty() && m_contextManager)
        targetContexts.append(m_contextManager->standardContext());
    target->addAction(action, targetContexts);
    if (m_contextManager)
        target->updateActiveAction(m_contextManager->activeContexts());
    return target;
}

Command* ActionManager::registerActionPlaceHolder(const QString& id, const QString& text,
                                                  const QKeySequence& shortcut,
                                                  const QList<int>& contexts, const QIcon& icon)
{
    if (id.isEmpty())
        return nullptr;
    if (Command* existing = command(id))
        return existing;
    Command* created = createCommand(id, text);
    created->action()->setIcon(icon);
    if (!shortcut.isEmpty())
        created->initializeKeySequence(shortcut);
    if (!contexts.isEmpty()) {
        // A placeholder for given contexts gets an action of its own there,
        // so that its front action is live in those contexts.
        auto* own = new QAction(text, created);
        own->setIcon(icon);
        created->addAction(own, contexts);
        if (m_contextManager)
            created->updateActiveAction(m_contextManager->activeContexts());
    }
    return created;
}

Command* ActionManager::command(const QString& id) const
{
    return m_commands.value(id);
}

QList<Command*> ActionManager::commands() const
{
    return m_commandOrder;
}

QWidget* ActionManager::commandEditor()
{
    if (!m_commandEditor)
        m_commandEditor = new CommandEditor(this);
    return m_commandEditor;
}

void ActionManager::setShortcutHost(QWidget* host)
{
    if (m_shortcutHost == host)
        return;
    if (m_shortcutHost) {
        for (Command* c : std::as_const(m_commandOrder))
            m_shortcutHost->removeAction(c->action());
    }
    m_shortcutHost = host;
    if (m_shortcutHost) {
        for (Command* c : std::as_const(m_commandOrder))
            m_shortcutHost->addAction(c->action());
    }
}

Command* ActionManager::createCommand(const QString& id, const QString& text)
{
    auto* created = new Command(id, text, this);
    m_commands.insert(id, created);
    m_commandOrder.append(created);
    m_commandObserver->attachSubject(created, Core::Observer::ManualOwnership);
    const auto pending = m_pendingShortcuts.constFind(id);
    if (pending != m_pendingShortcuts.constEnd()) {
        created->setKeySequence(pending.value());
        m_pendingShortcuts.erase(pending);
    }
    if (m_shortcutHost)
        m_shortcutHost->addAction(created->action());
    if (m_contextManager)
        created->updateActiveAction(m_contextManager->activeContexts());
    emit commandRegistered(created);
    return created;
}

void ActionManager::updateCommands()
{
    const QList<int> active = m_contextManager ? m_contextManager->activeContexts() : QList<int>();
    for (Command* c : std::as_const(m_commandOrder))
        c->updateActiveAction(active);
}

bool ActionManager::saveShortcutMapping(const QString& path, int format, QString* error) const
{
    if (format != ShortcutMappingXml) {
        setError(error, tr("Unsupported shortcut mapping format: %1").arg(format));
        return false;
    }
    QDomDocument doc;
    QDomElement root = doc.createElement(QString::fromLatin1(kRootElement));
    root.setAttribute(QStringLiteral("Version"), 1);
    doc.appendChild(root);
    // Only customised shortcuts are kept, so that changed defaults of a new
    // version still reach users who never touched them.
    QMap<QString, QKeySequence> mapping = m_pendingShortcuts;
    for (const Command* c : m_commandOrder) {
        if (c->keySequence() != c->defaultKeySequence())
            mapping.insert(c->id(), c->keySequence());
    }
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        QDomElement element = doc.createElement(QString::fromLatin1(kCommandElement));
        element.setAttribute(QString::fromLatin1(kIdAttribute), it.key());
        element.setAttribute(QString::fromLatin1(kShortcutAttribute),
                             it.value().toString(QKeySequence::PortableText));
        root.appendChild(element);
    }
    QString writeError;
    QString text;
    if (!Core::XmlText::serialize(doc, 2, &text, &writeError)
        || !Core::SafeFileWriter::writeFile(path, text.toUtf8(), &writeError)) {
        setError(error, tr("Cannot write the shortcut mapping file %1: %2").arg(path, writeError));
        return false;
    }
    return true;
}

bool ActionManager::loadShortcutMapping(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, tr("Cannot read the shortcut mapping file %1: %2").arg(path, file.errorString()));
        return false;
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    if (!Core::XmlText::parse(&doc, &file, &parseError, &line)) {
        setError(error, tr("The shortcut mapping file %1 is not valid XML (line %2: %3).")
                            .arg(path).arg(line).arg(parseError));
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(kRootElement)) {
        setError(error, tr("The file %1 is not a shortcut mapping file.").arg(path));
        return false;
    }
    // Read everything first so that a broken file changes nothing.
    QMap<QString, QKeySequence> mapping;
    for (QDomElement e = root.firstChildElement(QString::fromLatin1(kCommandElement)); !e.isNull();
         e = e.nextSiblingElement(QString::fromLatin1(kCommandElement))) {
        const QString id = e.attribute(QString::fromLatin1(kIdAttribute));
        if (id.isEmpty())
            continue;
        mapping.insert(id, QKeySequence::fromString(e.attribute(QString::fromLatin1(kShortcutAttribute)),
                                                    QKeySequence::PortableText));
    }
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        if (Command* c = command(it.key()))
            c->setKeySequence(it.value());
        else
            m_pendingShortcuts.insert(it.key(), it.value());
    }
    return true;
}

void ActionManager::restoreDefaultShortcuts()
{
    for (Command* c : std::as_const(m_commandOrder))
        c->setKeySequence(c->defaultKeySequence());
}

} // namespace CoreGui
