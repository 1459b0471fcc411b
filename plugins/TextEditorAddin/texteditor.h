#pragma once

#include "texteditoraddin_global.h"

#include <editors/editorwatcher.h>
#include <interfaces/ieditor.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

#include <QObject>
#include <QPointer>

class QPrinter;

namespace Editing {

class QSciCodeEditor;
class TextEditorDocument;
class TextEditorExtensionWidget;

// The editor "Text Editor": a code editor widget over a text file, with find
// and replace through the view's search box, printing, and the file and
// cursor position kept in project files.
class TEXTEDITORADDIN_EXPORT TextEditor : public QObject, public TervalonCore::Interfaces::IEditor
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditor Core::Interfaces::IModificationNotifier
                     Core::Interfaces::IContext Core::Interfaces::IExportable)

public:
    enum Direction { Forward = 0, Backward = 1 };

    explicit TextEditor(QObject* parent = nullptr);
    ~TextEditor() override;

    static Core::FactoryItem<QObject, TextEditor> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString editorName() const override { return QStringLiteral("Text Editor"); }
    bool createNew(const QString& contents) override;
    bool open(const QString& file_path, QString* error_msg = nullptr) override;
    TervalonCore::Interfaces::IDocument* document() override;
    bool isTemporary() const override { return m_temporary; }
    QWidget* editorWidget() override;
    QWidget* extensionWidget() override;
    int currentLine() const override;
    int currentColumn() const override;
    void gotoLine(int line, int column = 0) override;
    QString displayName() const override { return m_displayName; }
    void setDisplayName(const QString& name) override;
    void print() const override;
    bool supportsPrinting() const override { return true; }
    bool supportsSearching() const override { return true; }
    void setSearchBoxWidget(CoreGui::SearchBoxWidget* search_box) override;
    void toggleSearchActive(bool active) override;
    void editorWatcherEnable() override { m_watcher.enable(); }
    void editorWatcherDisable() override { m_watcher.disable(); }
    bool editorWatcherEnabled() const override { return m_watcher.isEnabled(); }

    bool isModified() const override;

    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    QSciCodeEditor* editor() const;
    TextEditorDocument* textDocument() const { return m_document; }
    TervalonCore::EditorWatcher* editorWatcher() { return &m_watcher; }
    QString readOnlyEntryId() const { return m_readOnlyEntryId; }

    // Searches with the search box's string and options; wraps around.
    bool findText(Direction direction);
    // Replaces the matches that exist when it starts, once each, from the top
    // of the document to its end; returns how many it replaced.
    int replaceAll();
    // Prints the whole text to the given printer (a PDF file in tests).
    bool printTo(QPrinter* printer) const;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void modificationStateChanged(bool is_modified) override;
    void currentPositionChanged(int line, int column) override;
    void displayNameChanged(const QString& name) override;

private slots:
    void handleFileNameChanged(const QString& file_name);
    void handleReadOnlyStateChanged(bool read_only);
    void handleSearchStringChanged();
    void handleSearchOptionsChanged();
    void handleFindNext();
    void handleFindPrevious();
    void handleReplaceNext();
    void handleReplacePrevious();
    void handleReplaceAll();
    void handleWidgetModificationChanged(bool modified);

private:
    void disconnectWidgetModification();
    void connectWidgetModification();
    bool findFrom(Direction direction, bool wrap, int line, int index);
    void replaceText(Direction direction);

    QPointer<QSciCodeEditor> m_widget;
    QPointer<TextEditorExtensionWidget> m_extension;
    TextEditorDocument* m_document = nullptr;
    QString m_displayName;
    bool m_temporary = false;
    QString m_readOnlyEntryId;
    TervalonCore::EditorWatcher m_watcher;
    bool m_modified = false;
};

} // namespace Editing
