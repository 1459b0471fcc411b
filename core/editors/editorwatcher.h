#pragma once

#include "tervaloncore_global.h"

#include <QFileSystemWatcher>

namespace TervalonCore {

namespace Interfaces {
class IEditor;
}

// Tells an editor that its file was changed or removed by another program:
// a changed file offers Reload or Ignore in the editor's info bar (a reload
// over unsaved changes asks first), a removed
// file asks whether to keep it open. The editor's own writes go through
// writeFile(), which is never reported as an outside change and leaves the
// watcher armed on the file that was written.
class TERVALONCORE_EXPORT EditorWatcher : public QFileSystemWatcher
{
    Q_OBJECT

public:
    explicit EditorWatcher(QObject* parent = nullptr);

    void setEditor(Interfaces::IEditor* editor);
    Interfaces::IEditor* editor() const { return m_editor; }
    void enable() { m_enabled = true; }
    void disable() { m_enabled = false; }
    bool isEnabled() const { return m_enabled; }
    QString postedEntryId() const { return m_entryId; }

    // Writes the file safely (a temporary file replaces it only when complete)
    // as the editor's own change: the watcher is re-armed afterwards whether
    // the write succeeded or not.
    bool writeFile(const QString& path, const QByteArray& content, QString* error = nullptr);

private slots:
    void handleFileChangedNotification(const QString& path);
    void handleReloadFileFromInfoBar();
    void handleCloseInfoBarEntry();

private:
    void rearm(const QString& path);
    // Asks before a reload throws unsaved changes away.
    bool mayDiscardChanges() const;
    QString documentFile() const;

    Interfaces::IEditor* m_editor = nullptr;
    bool m_enabled = true;
    QString m_entryId;
};

} // namespace TervalonCore
