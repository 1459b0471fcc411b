#pragma once

#include <corvexacore/sharedproperty.h>
#include "abstractdesignlinkeditem.h"

#include <corvexacore/factoryitem.h>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class DesignNode;
class FileAssociation;
struct DesignFileData;

// A design's reference to one file. It caches what the design's structure
// says about the file (association, mime type, node, working-folder path),
// keeps its activity, content hash and a category that is either the
// structure's or the user's own, places itself under its node of the design's
// file tree, writes its fragment of the design file, and copies or moves its
// file on disk.
class TERVALONCORE_EXPORT DesignFile : public AbstractDesignLinkedItem
{
    Q_OBJECT

public:
    explicit DesignFile(const QString& file_path = QString(), const QString& relative_to_path = QString(),
                        QObject* parent = nullptr);
    DesignFile(const DesignFile& other);
    ~DesignFile() override;
    DesignFile& operator=(const DesignFile& other);
    bool operator==(const DesignFile& other) const;
    bool operator!=(const DesignFile& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // What the structure says; cached until the path changes.
    FileAssociation* fileAssociation(bool cached_only = false) const;
    void setCachedFileAssociation(FileAssociation* association);
    QString mimeTypeName(bool cached_only = false) const;
    QString defaultDatabaseCategory() const;
    DesignNode* designNode(bool ignore_custom_node = false, bool cached_only = false) const;
    void setCachedDesignNode(DesignNode* node);
    QString workingFolderPathInDatabase(bool ignore_custom_node = false, bool cached_only = false) const;
    bool isFile() const;

    void setActive(bool active, bool* defined = nullptr);
    bool isActive(bool* defined = nullptr) const;

    bool setCategory(const Core::CorvexaCategory& category, CoreGui::TreeNode* tree_node) override;
    bool setCategory(const Core::CorvexaCategory& category, int observer_id = -1) override;
    bool setCategoryString(const QString& category,
                           const QString& separator = QStringLiteral("::")) override;
    Core::CorvexaCategory getCategory(CoreGui::TreeNode* tree_node) const override;
    Core::CorvexaCategory getCategory(int observer_id = -1) const override;
    QString getCategoryString(const QString& separator = QStringLiteral("::"),
                              int observer_id = -1) const override;
    bool hasCustomCategory() const;
    void setHasCustomCategory(bool has_custom_category);
    void refreshHasCustomCategory();
    void restoreDatabaseCategory();

    bool hasCustomNode() const;
    QString customNode() const;
    // The answer is the copy that now stands in the design, or null.
    DesignFile* setCustomNode(const QString& node_name);
    DesignFile* restoreDatabaseNode();

    // Content hash: a fixed function of every byte of the file, the same in
    // every run and version of the program; -1 means no hash.
    bool hasHash() const;
    int getHash() const;
    void setHash(int hash);
    int calculateHash(bool* ok = nullptr) const;
    // The hash of the bytes: the classic ELF string hash over each byte as a
    // Latin-1 character. Never negative.
    static int hashBytes(const QByteArray& bytes);
    // What calculateHash would read: the file's path when its content is
    // hashed, else empty with *ok as calculateHash reports it. Runs on the
    // design's thread; hashFileContent may then run on any thread.
    QString hashSourcePath(bool* ok = nullptr) const;
    // The hash of a file's bytes, read in chunks; -1 with *ok false when the
    // file cannot be opened. Thread-safe and silent.
    static int hashFileContent(const QString& path, bool* ok = nullptr);

    // Copies the file to destination (never over an existing file).
    bool copy(const QString& destination, bool repoint = false, Core::Interfaces::ITask* task = nullptr);
    // Copies the file to destination and removes the source; a rename that
    // changes only letter case really renames the file.
    bool move(const QString& destination, bool repoint = false, bool* copied = nullptr, bool silent = false,
              Core::Interfaces::ITask* task = nullptr);

    static Core::FactoryItem<QObject, DesignFile> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    bool exportParameters(QList<Core::SharedProperty>* parameters) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    ExportResultFlags importParameters(const QList<Core::SharedProperty>& properties) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void handlePathChanged();

protected:
    void filePathApplied() override { handlePathChanged(); }

private:
    void copyStateFrom(const DesignFile& other, const QString& log_suffix);
    void clearCaches();
    void repoint(const QString& destination, const QString& source);
    bool replaceInDesignTree(const QString& node_name, DesignFile** copy, bool for_custom_node);
    void detachFromHolder();
    bool renameLetterCase(const QString& source, const QString& destination, bool repoint,
                          bool* copied, Core::Interfaces::ITask* task);

    DesignFileData* d;
};

} // namespace TervalonCore
