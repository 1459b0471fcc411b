/*
 * Declares a hex editor and its document, which can also exist without an editor. The editor owns
 * the view, the document and the watcher, while the device is held by shared pointer because
 * document and view both use it. The document announces name changes by signal and the editor
 * turns them into its display name. Contents are not edited in place, so saving means copying the
 * source to a target.
 */
#pragma once

#include "binaryeditoraddin_global.h"

#include <editors/editorwatcher.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class QAction;
class QHexView;
class QIODevice;

namespace Editing {

class BinaryEditor;
class BinaryEditorSettings;

// The document of the binary editor. A file stays on disk: the hex view
// reads it through an open file device, one screen at a time. New contents
// live in a buffer.
class BINARYEDITORADDIN_EXPORT BinaryEditorDocument : public QObject, public TervalonCore::Interfaces::IDocument
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDocument)

public:
    // A parent that is a BinaryEditor also becomes m_editor, and open() and createNew() then feed
    // its view. With another parent, or none, the document works without a view.
    explicit BinaryEditorDocument(QObject* parent = nullptr);
    ~BinaryEditorDocument() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // error_msg may be null. On false the document keeps its former file.
    bool open(const QString& file_path, QString* error_msg = nullptr);
    bool createNew(const QString& contents);
    // file_name may be empty, which means the current file if there is one, or PromptSaveAs, which
    // asks the user. The flag has no effect.
    bool save(QString* error_msg, const QString& file_name, bool flag = false) override;
    QString fileName() const override { return m_fileName; }
    QString mimeType() const override;
    // The whole contents, read on request.
    QByteArray editorData() const override;
    // Null until open() or createNew() has succeeded. The position is shared with the view and the
    // document, so seek before reading.
    QSharedPointer<QIODevice> device() const { return m_device; }

signals:
    void fileNameChanged(const QString& new_name) override;
    void readOnlyStateChanged(bool read_only, const QString& message) override;

public slots:
    void refreshReadOnlyState() override;

private:
    // Copies from the start of the device, whatever its position, and leaves that position at the
    // end of what was read.
    bool copyTo(const QString& target, QString* error) const;

    BinaryEditor* m_editor = nullptr;
    // A path after open() or save(), but the translated word "Untitled" after createNew().
    QString m_fileName;
    QSharedPointer<QIODevice> m_device;
};

// The editor "Binary Editor": a read-only hex view of any file.
class BINARYEDITORADDIN_EXPORT BinaryEditor : public QObject, public TervalonCore::Interfaces::IEditor
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditor Core::Interfaces::IModificationNotifier
                     Core::Interfaces::IContext Core::Interfaces::IExportable)

public:
    explicit BinaryEditor(QObject* parent = nullptr);
    ~BinaryEditor() override;

    // The plug-in registers the address of this object, so it has to be static and not part of an
    // instance.
    static Core::FactoryItem<QObject, BinaryEditor> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString editorName() const override { return QStringLiteral("Binary Editor"); }
    QWidget* editorWidget() override;
    bool createNew(const QString& contents) override;
    bool open(const QString& file_path, QString* error_msg = nullptr) override;
    TervalonCore::Interfaces::IDocument* document() override { return m_document; }
    bool isTemporary() const override { return m_temporary; }
    QString displayName() const override { return m_displayName; }
    void setDisplayName(const QString& name) override;
    void editorWatcherEnable() override { m_watcher.enable(); }
    void editorWatcherDisable() override { m_watcher.disable(); }
    bool editorWatcherEnabled() const override { return m_watcher.isEnabled(); }
    TervalonCore::EditorWatcher* editorWatcher() { return &m_watcher; }
    // Creates the view if there is none; editorWidget() does not.
    QHexView* hexView();
    BinaryEditorDocument* binaryDocument() const { return m_document; }
    QAction* copyAction() const { return m_copyAction; }
    QAction* selectAllAction() const { return m_selectAllAction; }

    bool isModified() const override { return false; }

    // XML is the one format offered, matching exportXml() and importXml().
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void handleFileNameChanged(const QString& file_name);
    void refreshSettings();
    void refreshActions();
    void handleActionCopy();
    void handleActionSelectAll();
    void handleContextAppended(int context);

signals:
    void modificationStateChanged(bool is_modified) override;
    void currentPositionChanged(int line, int column) override;
    void displayNameChanged(const QString& name) override;

private:
    void registerActions();

    // Weak, because a parent widget may delete the view before the editor goes.
    QPointer<QHexView> m_hexView;
    // A child of the editor, created in its constructor and not replaced: loading another file
    // changes the device inside it.
    BinaryEditorDocument* m_document = nullptr;
    QString m_displayName;
    // True from the start and after createNew(); a successful open() clears it.
    bool m_temporary = true;
    TervalonCore::EditorWatcher m_watcher;
    // Weak and possibly null: the settings belong to the plug-in and are shared by the editors.
    QPointer<BinaryEditorSettings> m_settings;
    QAction* m_copyAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    // Guards registerActions() against a second run and refreshActions() against null actions.
    bool m_actionsRegistered = false;
};

} // namespace Editing
