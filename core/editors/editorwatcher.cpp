#include "editorwatcher.h"

#include "editormanager.h"

#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <marrowkit/infobar.h>

#include <QDebug>
#include <QFileInfo>

namespace TervalonCore {

EditorWatcher::EditorWatcher(QObject* parent) : QFileSystemWatcher(parent)
{
    connect(this, &QFileSystemWatcher::fileChanged, this, &EditorWatcher::handleFileChangedNotification);
}

void EditorWatcher::setEditor(Interfaces::IEditor* editor)
{
    if (m_editor)
        disconnect(m_editor->objectBase(), nullptr, this, nullptr);
    m_editor = editor;
}

QString EditorWatcher::documentFile() const
{
    Interfaces::IDocument* document = m_editor ? m_editor->document() : nullptr;
    return document ? document->fileName() : QString();
}

void EditorWatcher::rearm(const QString& path)
{
    // A replaced file is a new file for the system's watch: it is watched anew.
    if (!path.isEmpty() && QFileInfo::exists(path) && !files().contains(path))
        addPath(path);
    m_enabled = true;
}

bool EditorWatcher::writeFile(const QString& path, const QByteArray& content, QString* error)
{
    // Our own write must not reach the handler: the path leaves the watch
    // while the file is replaced and comes back afterwards, failed or not.
    const bool watched = files().contains(path);
    if (watched)
        removePath(path);
    const bool written = Core::SafeFileWriter::writeFile(path, content, error);
    if (watched || documentFile() == path)
        rearm(path);
    return written;
}

void EditorWatcher::handleFileChangedNotification(const QString& path)
{
    if (!m_editor)
        return;
    if (!m_enabled) {
        m_enabled = true;
        rearm(path);
        return;
    }
    const QString file = documentFile();
    if (!Core::FileUtils::comparePaths(path, file)) {
        qDebug().noquote() << "Found notification on file not used in editor. Current:" << file
                           << ", Notification for file" << path;
        return;
    }
    // The notified path may differ in letter case: the document's file counts.
    if (QFileInfo::exists(file)) {
        // A file replaced by a rename drops out of the watch: keep watching it.
        rearm(file);
        switch (m_editor->outsideModificationPolicy) {
        case 0:
            if (m_entryId.isEmpty()) {
                m_entryId = m_editor->nextInfoBarEntryId();
                Marrowkit::InfoBarEntry entry(m_entryId, tr("This document has been modified outside the editor."));
                entry.setCustomButtonInfo(tr("Reload"), this, SLOT(handleReloadFileFromInfoBar()));
                entry.setCancelButtonInfo(this, SLOT(handleCloseInfoBarEntry()));
                m_editor->infoBar->addInfo(entry);
            }
            break;
        case 1:
            if (mayDiscardChanges())
                m_editor->open(file, nullptr);
            break;
        case 3:
            m_editor->setModificationState(true, 1, false);
            break;
        default:
            break;
        }
        return;
    }
    if (m_editor->outsideRemovalPolicy != 0)
        return;
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, tr("Open File Removed"), tr("Your file has been removed outside of the editor:<br><br>") + file,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, tr("Do you want to keep this file open in the editor?"));
    if (answer == QMessageBox::Yes) {
        m_editor->setModificationState(true, 1, false);
    } else if (answer == QMessageBox::No) {
        Interfaces::IEditor* editor = m_editor;
        if (EditorManager::instance()->editingModeContainsEditor(editor))
            EditorManager::instance()->editingModeDeleteEditor(editor, true);
        else
            editor->objectBase()->deleteLater();
    }
}

bool EditorWatcher::mayDiscardChanges() const
{
    if (!m_editor->isModified())
        return true;
    return Core::Questions::question(nullptr, tr("Reload File"),
                                     tr("The document \"%1\" has changes that are not saved. Reloading the file "
                                        "from disk discards them.").arg(documentFile()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                     tr("Do you want to reload the file and lose your changes?"))
           == QMessageBox::Yes;
}

void EditorWatcher::handleReloadFileFromInfoBar()
{
    if (!m_editor)
        return;
    m_editor->infoBar->removeInfo(m_entryId);
    m_entryId.clear();
    // Unsaved changes are only thrown away when the user says so; otherwise
    // they stay, and count as unsaved against the changed file.
    if (!mayDiscardChanges()) {
        m_editor->setModificationState(true, 1, false);
        return;
    }
    m_editor->open(documentFile(), nullptr);
}

void EditorWatcher::handleCloseInfoBarEntry()
{
    if (!m_editor)
        return;
    m_editor->infoBar->removeInfo(m_entryId);
    m_editor->setModificationState(true, 1, false);
    m_entryId.clear();
}

} // namespace TervalonCore
