#pragma once

// Editors, documents and providers that stand in for the editor plug-ins: a
// plain-text editor whose document reads and writes its file, and a provider
// that offers named editors with chosen hints. Files whose name contains
// "unreadable" cannot be opened.

#include <editors/editormanager.h>
#include <editors/editorwatcher.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <interfaces/ieditorprovider.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/searchboxwidget.h>
#include <mimetypes/mimedatabase.h>

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

namespace EditorTests {

using namespace TervalonCore;

class FakeDocument : public QObject, public Interfaces::IDocument
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDocument)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool save(QString* error_msg, const QString& file_name, bool) override
    {
        QString target = file_name.isEmpty() ? m_fileName : file_name;
        if (target == QLatin1String(PromptSaveAs) || target.isEmpty())
            target = EditorManager::instance()->getFilePathFromUser(m_fileName);
        if (target.isEmpty()) {
            if (error_msg)
                *error_msg = QStringLiteral("No file chosen");
            return false;
        }
        const QByteArray data = text.toUtf8();
        const bool written = watcher ? watcher->writeFile(target, data, error_msg)
                                     : Core::SafeFileWriter::writeFile(target, data, error_msg);
        if (!written)
            return false;
        ++saves;
        if (target != m_fileName) {
            m_fileName = target;
            emit fileNameChanged(target);
        }
        temporary = false;
        return true;
    }
    QString fileName() const override { return m_fileName; }
    QString mimeType() const override { return m_mimeType; }
    QByteArray editorData() const override { return text.toUtf8(); }
    bool followRename(const QString& new_path) override
    {
        if (!follows)
            return false;
        if (watcher) {
            if (!watcher->files().isEmpty())
                watcher->removePaths(watcher->files());
            watcher->addPath(new_path);
        }
        setFile(new_path);
        emit fileNameChanged(new_path);
        return true;
    }

    void setFile(const QString& path)
    {
        m_fileName = path;
        m_mimeType = DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(path).name();
    }
    void setMimeType(const QString& type) { m_mimeType = type; }

    QString text;
    bool temporary = false;
    bool follows = true;
    int saves = 0;
    QPointer<EditorWatcher> watcher;

signals:
    void fileNameChanged(const QString& new_name) override;
    void readOnlyStateChanged(bool read_only, const QString& message) override;

public slots:
    void refreshReadOnlyState() override { emit readOnlyStateChanged(isFileReadOnly(), readOnlyOverwriteMessage()); }

private:
    QString m_fileName;
    QString m_mimeType = QStringLiteral("text/plain");
};

class FakeEditor : public QObject, public Interfaces::IEditor
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditor Core::Interfaces::IModificationNotifier
                     Core::Interfaces::IContext Core::Interfaces::IExportable)

public:
    explicit FakeEditor(const QString& name = QStringLiteral("Text Editor"), bool searching = true,
                        bool with_widget = true)
        : m_name(name), m_searching(searching), m_widget(with_widget ? new QPlainTextEdit : nullptr),
          m_watcher(new EditorWatcher(this))
    {
        m_document.watcher = m_watcher;
        m_watcher->setEditor(this);
    }
    ~FakeEditor() override { delete m_widget; }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString editorName() const override { return m_name; }
    bool createNew(const QString& contents) override
    {
        m_document.text = contents;
        m_document.temporary = true;
        m_document.setFile(QString());
        m_document.setMimeType(QStringLiteral("text/plain"));
        return true;
    }
    bool open(const QString& file_path, QString* error_msg = nullptr) override
    {
        QFile file(file_path);
        if (file_path.contains(QLatin1String("unreadable")) || !file.open(QIODevice::ReadOnly)) {
            if (error_msg)
                *error_msg = QStringLiteral("Cannot read ") + file_path;
            return false;
        }
        m_document.text = QString::fromUtf8(file.readAll());
        m_document.temporary = false;
        m_document.setFile(file_path);
        if (!m_watcher->files().isEmpty())
            m_watcher->removePaths(m_watcher->files());
        m_watcher->addPath(file_path);
        ++opens;
        setModificationState(false);
        return true;
    }
    Interfaces::IDocument* document() override { return &m_document; }
    bool isTemporary() const override { return m_document.temporary; }
    QWidget* editorWidget() override { return m_widget; }
    int currentLine() const override { return m_line; }
    int currentColumn() const override { return m_column; }
    void gotoLine(int line, int column) override
    {
        m_line = line;
        m_column = column;
    }
    QString displayName() const override
    {
        return m_displayName.isEmpty() ? QFileInfo(m_document.fileName()).fileName() : m_displayName;
    }
    void setDisplayName(const QString& name) override
    {
        m_displayName = name;
        emit displayNameChanged(name);
    }
    bool supportsSearching() const override { return m_searching; }
    bool supportsPrinting() const override { return true; }
    void print() const override { ++const_cast<FakeEditor*>(this)->prints; }
    void editorWatcherEnable() override { m_watcher->enable(); }
    void editorWatcherDisable() override { m_watcher->disable(); }
    bool editorWatcherEnabled() const override { return m_watcher->isEnabled(); }

    bool isModified() const override { return m_modified; }
    void setModificationState(bool new_state, NotificationTargets = NotifyListeners, bool = false) override
    {
        if (m_modified == new_state)
            return;
        m_modified = new_state;
        emit modificationStateChanged(new_state);
    }

    // Project files: the file path and the cursor, as the text editor keeps them.
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override
    {
        return Core::InstanceFactoryInfo(QStringLiteral("Test Editors"), m_name);
    }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* node) const override
    {
        QDomElement path = doc->createElement(QStringLiteral("tervalon:filePath"));
        path.appendChild(doc->createTextNode(m_document.fileName()));
        node->appendChild(path);
        QDomElement position = doc->createElement(QStringLiteral("tervalon:filePosition"));
        position.setAttribute(QStringLiteral("line"), m_line);
        position.setAttribute(QStringLiteral("col"), m_column);
        node->appendChild(position);
        return Complete;
    }
    ExportResultFlags importXml(QDomDocument*, QDomElement* node, QList<QPointer<QObject>>&) override
    {
        const QDomElement path = node->firstChildElement(QStringLiteral("tervalon:filePath"));
        const QDomElement position = node->firstChildElement(QStringLiteral("tervalon:filePosition"));
        if (path.isNull() || position.isNull())
            return Failed;
        if (QFileInfo(path.text()).isFile())
            open(path.text());
        if (position.hasAttribute(QStringLiteral("col")))
            gotoLine(position.attribute(QStringLiteral("line")).toInt(), position.attribute(QStringLiteral("col")).toInt());
        return Complete;
    }

    FakeDocument* fakeDocument() { return &m_document; }
    EditorWatcher* watcher() const { return m_watcher; }
    QPlainTextEdit* textWidget() const { return m_widget; }

    int opens = 0;
    int prints = 0;

signals:
    void modificationStateChanged(bool is_modified) override;
    void currentPositionChanged(int line, int column) override;
    void displayNameChanged(const QString& name) override;

private:
    QString m_name;
    bool m_searching;
    QPointer<QPlainTextEdit> m_widget;
    EditorWatcher* m_watcher;
    FakeDocument m_document;
    QString m_displayName;
    bool m_modified = false;
    int m_line = 0;
    int m_column = 0;
};

// Offers editors by name for mime types, with chosen default hints; also the
// factory "Test Editors" that recreates editors from project files.
class FakeProvider : public QObject, public Interfaces::IEditorProvider, public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditorProvider Core::Interfaces::IFactoryProvider)

public:
    FakeProvider(const QMap<QString, QStringList>& editors_by_type, const QList<DefaultEditorHint>& hints)
        : m_types(editors_by_type), m_hints(hints)
    {
    }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedEditors(const QStringList& mime_type_names) const override
    {
        QStringList names;
        for (auto it = m_types.constBegin(); it != m_types.constEnd(); ++it) {
            if (mime_type_names.isEmpty() || mime_type_names.contains(it.key()))
                names += it.value();
        }
        names.removeDuplicates();
        return names;
    }
    // Names are compared exactly: a name in other letter case creates nothing.
    Interfaces::IEditor* createEditor(const QString& editor_name) const override
    {
        if (!providedEditors({}).contains(editor_name))
            return nullptr;
        auto editor = new FakeEditor(editor_name, searching);
        const_cast<FakeProvider*>(this)->created.append(editor);
        return editor;
    }
    QList<DefaultEditorHint> defaultEditorHints() const override { return m_hints; }

    QStringList providedFactories() const override { return {QStringLiteral("Test Editors")}; }
    QStringList providedFactoryTags(const QString&, const Core::CorvexaCategory& = Core::CorvexaCategory(),
                                    bool* ok = nullptr) const override
    {
        if (ok)
            *ok = true;
        return providedEditors({});
    }
    QObject* createInstance(const Core::InstanceFactoryInfo& info) override
    {
        Interfaces::IEditor* editor = createEditor(info.factoryTag());
        return editor ? editor->objectBase() : nullptr;
    }

    bool searching = true;
    QList<QPointer<FakeEditor>> created;

private:
    QMap<QString, QStringList> m_types;
    QList<DefaultEditorHint> m_hints;
};

} // namespace EditorTests
