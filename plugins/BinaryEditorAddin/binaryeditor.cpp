/*
 * Shows a file or a new buffer as a hex dump and writes byte copies of it. The editor owns one
 * document and one view; the document holds the QIODevice and hands the same device to the view,
 * so its readers share one position. Loading goes from the editor to the document and on to the
 * view, and a changed file name comes back by signal and becomes the display name. Saving streams
 * the device into a file writer while the target is out of the file watch. Settings and actions
 * are set up in the constructor and refreshed by signals.
 */
#include "binaryeditor.h"

#include "binaryeditorsettings.h"
#include "qhexview.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace Editing {

// Document -------------------------------------------------------------------

BinaryEditorDocument::BinaryEditorDocument(QObject* parent)
    : QObject(parent), m_editor(qobject_cast<BinaryEditor*>(parent))
{
}

BinaryEditorDocument::~BinaryEditorDocument() = default;

bool BinaryEditorDocument::open(const QString& file_path, QString* error_msg)
{
    const QFileInfo info(file_path);
    // isFile() below is false for a missing path too, so this test comes first to give that case
    // its own message.
    if (!info.exists()) {
        if (error_msg)
            *error_msg = tr("Failed to open file at path: ") + file_path;
        return false;
    }
    auto file = QSharedPointer<QFile>::create(file_path);
    // A file that cannot be read shows no editor: an empty view would look
    // like an empty file, and a copy of it would be empty.
    // A pipe or device would block the view or never end.
    if (!info.isFile()) {
        if (error_msg)
            *error_msg = tr("Cannot read file %1:\n%2.").arg(file_path, tr("It is not a regular file"));
        return false;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        if (error_msg)
            *error_msg = tr("Cannot read file %1:\n%2.").arg(file_path, file->errorString());
        return false;
    }
    // Opening can succeed where reading fails. peek() tries one byte without moving the position;
    // a size of 0 skips the test, so an empty file still opens.
    if (file->size() > 0 && file->peek(1).isEmpty()) {
        if (error_msg)
            *error_msg = tr("Cannot read file %1:\n%2.").arg(file_path, file->errorString());
        return false;
    }
    // Replaced only after the checks above have passed, so a failed open leaves the former device
    // and name in place. It is set before hexView() is called, because a view created there takes
    // its data from device().
    m_device = file;
    if (m_editor)
        m_editor->hexView()->setData(m_device);
    m_fileName = file_path;
    emit fileNameChanged(m_fileName);
    return true;
}

bool BinaryEditorDocument::createNew(const QString& contents)
{
    // Qt keeps override cursors on a stack: each set needs its restore, so no return may come
    // between here and the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto buffer = QSharedPointer<QBuffer>::create();
    // The bytes shown are the UTF-8 form of the text, so one character can fill several: the euro
    // sign becomes E2 82 AC.
    buffer->setData(contents.toUtf8());
    buffer->open(QIODevice::ReadOnly);
    m_device = buffer;
    if (m_editor)
        m_editor->hexView()->setData(m_device);
    // A label, not a path. save() without a name uses it only if a regular file of that name
    // exists, and otherwise asks the user.
    m_fileName = tr("Untitled");
    emit fileNameChanged(m_fileName);
    QApplication::restoreOverrideCursor();
    return true;
}

QString BinaryEditorDocument::mimeType() const
{
    return TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(m_fileName).name();
}

QByteArray BinaryEditorDocument::editorData() const
{
    // The view reads through the same device and may have left the position anywhere, so it goes
    // back to 0 first. No device and a failed seek both give an empty array, the same as an empty
    // file.
    if (!m_device || !m_device->seek(0))
        return QByteArray();
    return m_device->readAll();
}

// Streams the device into target in blocks, so a large file is not held in memory as a whole. A
// failed seek, read or write cancels the writer, and success is reported only by commit().
bool BinaryEditorDocument::copyTo(const QString& target, QString* error) const
{
    Core::SafeFileWriter writer(target);
    if (!writer.open(error))
        return false;
    // The size is fixed before the loop: bytes appended to the source meanwhile are not copied,
    // and a source that shrinks ends in the read error below. Without a device the size is 0 and
    // the loop does not run.
    const qint64 expected = m_device ? m_device->size() : 0;
    qint64 copied = 0;
    if (m_device && !m_device->seek(0)) {
        writer.cancel();
        if (error)
            *error = tr("Cannot read the source");
        return false;
    }
    QByteArray chunk;
    while (copied < expected) {
        // Blocks are at most 1 MiB. A source of 2,500,000 bytes is asked for 1,048,576, again
        // 1,048,576 and then 402,848, if each read returns in full.
        chunk = m_device->read(qMin<qint64>(1 << 20, expected - copied));
        if (chunk.isEmpty() || !writer.write(chunk)) {
            writer.cancel();
            // An empty chunk means that the read failed, since bytes are still due; otherwise it
            // was the writer.
            if (error)
                *error = chunk.isEmpty() ? tr("Cannot read the source: %1").arg(m_device->errorString())
                                         : tr("Cannot write the copy");
            return false;
        }
        copied += chunk.size();
    }
    return writer.commit(error);
}

// The target is settled in steps: the name given, else the current name if it is a regular file,
// else the user's choice, which PromptSaveAs asks for directly. Then come the permission check,
// the copy and last the new name, so a refusal or a failed copy leaves m_fileName unchanged.
bool BinaryEditorDocument::save(QString* error_msg, const QString& file_name, bool)
{
    // This looks at the name passed in, not at the final target. Case is ignored: a.bin and A.BIN
    // in one folder count as the same, and m_fileName then keeps its spelling.
    const bool same_file = Core::FileUtils::comparePaths(file_name, m_fileName, Qt::CaseInsensitive);
    QString target = file_name;
    if (target.isEmpty() && !m_fileName.isEmpty() && QFileInfo(m_fileName).isFile())
        target = m_fileName;
    if (target.isEmpty() || target == QLatin1String(PromptSaveAs))
        target = TervalonCore::EditorManager::instance()->getFilePathFromUser(QString());
    if (target.isEmpty()) {
        if (error_msg)
            *error_msg = tr("No file name was given.");
        return false;
    }
    // A name the user picked is never the design file of an open design, nor
    // one another design or program holds.
    QString refusal;
    // Writing over the document's own file skips the question; another target needs the design
    // manager's consent, and its reason becomes the error text.
    if (!Core::FileUtils::isSameFile(target, m_fileName)
        && !TervalonCore::DesignManager::instance()->mayWriteDesignFile(nullptr, target, &refusal)) {
        if (error_msg)
            *error_msg = refusal;
        return false;
    }
    // Our own write is no outside change: the path leaves the watch while it
    // is replaced and comes back whatever the outcome.
    TervalonCore::EditorWatcher* watcher = m_editor ? m_editor->editorWatcher() : nullptr;
    // Only a path that was watched is put back, so saving to an unwatched path does not start a
    // watch on it.
    const bool watched = watcher && watcher->files().contains(target);
    if (watched)
        watcher->removePath(target);
    QString error;
    const bool written = copyTo(target, &error);
    if (watched)
        watcher->addPath(target);
    if (!written) {
        if (error_msg)
            *error_msg = tr("Cannot write file %1:\n%2").arg(target, error);
        return false;
    }
    // The signal reaches BinaryEditor::handleFileNameChanged(), which gives the editor its new
    // display name.
    if (!same_file) {
        m_fileName = target;
        emit fileNameChanged(m_fileName);
    }
    return true;
}

void BinaryEditorDocument::refreshReadOnlyState()
{
    emit readOnlyStateChanged(isFileReadOnly(), QString());
}

// Editor ---------------------------------------------------------------------

Core::FactoryItem<QObject, BinaryEditor> BinaryEditor::factory;

// The order matters. The document comes first because hexView() asks it for a device. That call
// runs before m_settings is looked up, so it applies no settings and refreshSettings() has to
// follow once they are found. The actions come after the view, whose selection decides whether
// Copy is enabled.
BinaryEditor::BinaryEditor(QObject* parent) : QObject(parent)
{
    m_document = new BinaryEditorDocument(this);
    connect(m_document, &BinaryEditorDocument::fileNameChanged, this, &BinaryEditor::handleFileNameChanged);
    hexView();
    m_watcher.setEditor(this);
    // Without a manager, or with a storage object of another type, m_settings stays null and the
    // view keeps its own defaults.
    if (auto* manager = TervalonCore::EditorManager::instance()) {
        m_settings = qobject_cast<BinaryEditorSettings*>(
            manager->editorSettingsStorageObject(QStringLiteral("Binary Editor")));
    }
    if (m_settings) {
        connect(m_settings, &BinaryEditorSettings::modificationStateChanged, this, &BinaryEditor::refreshSettings);
        refreshSettings();
    }
    registerActions();
    connect(Core::CorvexaCoreApplication::contextManager(), &Core::ContextManager::finishedAppendContext, this,
            &BinaryEditor::handleContextAppended);
}

BinaryEditor::~BinaryEditor()
{
    // The view is created without a parent, so it is deleted here. If a widget that took it in has
    // deleted it already, the QPointer is null and delete does nothing.
    delete m_hexView;
    delete m_document;
    // The watcher is a member and outlives this body, so it has to drop its pointer to the editor
    // first.
    m_watcher.setEditor(nullptr);
}

Core::InstanceFactoryInfo BinaryEditor::staticInstanceFactoryInfo()
{
    // The plug-in registers the factory under this tag and each instance reports the same one, so
    // both take it from here.
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BinaryEditor"));
}

Core::InstanceFactoryInfo BinaryEditor::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(m_displayName);
    return info;
}

QHexView* BinaryEditor::hexView()
{
    // Creates the view on first use, and again if it was deleted from outside, which nulls the
    // QPointer. A new view gets the current device and settings, so it shows the same data.
    if (!m_hexView) {
        m_hexView = new QHexView;
        connect(m_hexView, &QHexView::selectionChanged, this, &BinaryEditor::refreshActions);
        if (m_document && m_document->device())
            m_hexView->setData(m_document->device());
        if (m_settings)
            refreshSettings();
    }
    return m_hexView;
}

QWidget* BinaryEditor::editorWidget()
{
    // Unlike hexView() this creates nothing, so it returns null once the view has been deleted.
    return m_hexView;
}

bool BinaryEditor::createNew(const QString& contents)
{
    m_temporary = true;
    return m_document->createNew(contents);
}

bool BinaryEditor::open(const QString& file_path, QString* error_msg)
{
    // The watch moves only after the document has accepted the file; on failure the watched path
    // and m_temporary stay as they were.
    if (!m_document->open(file_path, error_msg))
        return false;
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_watcher.addPath(file_path);
    m_temporary = false;
    return true;
}

void BinaryEditor::setDisplayName(const QString& name)
{
    m_displayName = name;
    setObjectName(name);
    emit displayNameChanged(name);
}

void BinaryEditor::handleFileNameChanged(const QString& file_name)
{
    // Only the last part of the path is shown: /data/dump.bin gives dump.bin, and "Untitled" stays
    // as it is.
    setDisplayName(QFileInfo(file_name).fileName());
}

// There is no state to change: isModified() returns false at all times.
void BinaryEditor::setModificationState(bool, NotificationTargets, bool)
{
}

void BinaryEditor::refreshSettings()
{
    // Runs from the constructor, from hexView() and on a settings change, and either object may be
    // missing at the time.
    if (!m_hexView || !m_settings)
        return;
    m_hexView->setShowAddress(m_settings->showAddress());
    m_hexView->setShowHexDump(m_settings->showHexDump());
    m_hexView->setShowAsciiDump(m_settings->showAsciiDump());
    m_hexView->setWordWidth(m_settings->widthWord());
    m_hexView->setRowWidth(m_settings->widthRow());
    m_hexView->setFont(m_settings->editorFont());
}

void BinaryEditor::registerActions()
{
    // A second run would replace the action pointers and register another pair.
    if (m_actionsRegistered)
        return;
    const QList<int> contexts{Core::CorvexaCoreApplication::contextManager()->contextID(contextString())};
    m_copyAction = new QAction(QIcon(), QString(), this);
    connect(m_copyAction, &QAction::triggered, this, &BinaryEditor::handleActionCopy);
    m_selectAllAction = new QAction(QIcon(), QString(), this);
    connect(m_selectAllAction, &QAction::triggered, this, &BinaryEditor::handleActionSelectAll);
    // The actions exist even without an action manager, so copyAction() and selectAllAction() are
    // not null after construction.
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        actions->registerAction(QStringLiteral("Edit.Copy"), m_copyAction, contexts);
        actions->registerAction(QStringLiteral("Edit.SelectAll"), m_selectAllAction, contexts);
    }
    // Set before refreshActions(), which does nothing until this flag is true.
    m_actionsRegistered = true;
    refreshActions();
}

void BinaryEditor::refreshActions()
{
    // selectionChanged is connected before the actions exist; the flag keeps m_copyAction from
    // being used while it is null.
    if (m_actionsRegistered)
        m_copyAction->setEnabled(m_hexView && m_hexView->hasSelectedText());
}

void BinaryEditor::handleActionCopy()
{
    if (m_hexView)
        m_hexView->mnuCopy();
}

void BinaryEditor::handleActionSelectAll()
{
    if (m_hexView)
        m_hexView->selectAll();
}

void BinaryEditor::handleContextAppended(int context)
{
    // Other contexts are ignored; the id is looked up from the same string that registerActions()
    // uses.
    if (context == Core::CorvexaCoreApplication::contextManager()->contextID(contextString()))
        refreshActions();
}

Core::Interfaces::IExportable::ExportResultFlags BinaryEditor::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    // Only the path is stored, not the bytes, so contents from createNew() leave nothing but their
    // label.
    QDomElement path = doc->createElement(QStringLiteral("tervalon:filePath"));
    path.appendChild(doc->createTextNode(m_document->fileName()));
    object_node->appendChild(path);
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags BinaryEditor::importXml(QDomDocument*, QDomElement* object_node,
                                                                         QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    const QDomElement path = object_node->firstChildElement(QStringLiteral("tervalon:filePath"));
    if (path.isNull())
        return Failed;
    // A stored path that is not a regular file now is passed over and the import still counts as
    // complete; only a missing node or element fails it.
    if (QFileInfo(path.text()).isFile())
        open(path.text());
    return Complete;
}

} // namespace Editing
