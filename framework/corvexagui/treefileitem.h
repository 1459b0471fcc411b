#pragma once

#include "treeitembase.h"

namespace CoreGui {

// A tree item that stands for a file: a file path, optionally relative to a
// relative-to path. Its name is its actual (full) file path, so that naming
// policies keep files unique; how views show it is its path display.
class CORVEXA_EXPORT TreeFileItem : public TreeItemBase
{
    Q_OBJECT

public:
    enum PathDisplay { DisplayFileName = 0, DisplayFilePath = 1, DisplayActualFilePath = 2 };
    Q_ENUM(PathDisplay)

    explicit TreeFileItem(const QString& file_path = QString(), const QString& relative_to_path = QString(),
                          PathDisplay path_display = DisplayFileName, QObject* parent = nullptr);

    // Changes the path; false (path unchanged) when a naming policy of an
    // observer holding the item refuses the new name. broadcast tells the
    // views of those observers.
    virtual bool setFile(const QString& file_path, const QString& relative_to_path = QString(),
                         bool broadcast = true, QString* error = nullptr);
    // Changes the path without asking the naming policies.
    virtual void setFileForce(const QString& file_path, const QString& relative_to_path = QString(),
                              bool broadcast = true);
    virtual QString relativeToPath() const { return m_relativeToPath; }
    virtual bool setRelativeToPath(const QString& path, bool broadcast = true);
    virtual QString filePath() const { return m_filePath; }
    virtual bool setFilePath(const QString& file_path, bool broadcast = true);
    // The folder of filePath().
    virtual QString path() const;
    // filePath() / path() relative to relativeToPath() (unchanged without one).
    virtual QString absoluteToRelativeFilePath() const;
    virtual QString absoluteToRelativePath() const;
    // relativeToPath() joined with a relative filePath(), or the absolute
    // filePath(); cleaned.
    virtual QString actualFilePath() const;
    virtual QString actualPath() const;
    virtual bool exists() const;

    QString fileName() const;
    QString baseName() const;
    QString completeBaseName() const;
    QString suffix() const;
    QString completeSuffix() const;
    bool isRelative() const;

    PathDisplay pathDisplay() const { return m_pathDisplay; }
    void setPathDisplay(PathDisplay display) { m_pathDisplay = display; }
    // The text views show: file name, file path or actual file path.
    QString displayName() const;

signals:
    void filePathChanged(const QString& new_file_path);

protected:
    // Called when the path changed, just before filePathChanged() is emitted
    // and like it not while signals are blocked: a subclass that follows its
    // own path does so here instead of through a connection of every item
    // to itself.
    virtual void filePathApplied() {}

private:
    QString actualFilePathFor(const QString& file_path, const QString& relative_to_path) const;
    void applyPath(const QString& file_path, const QString& relative_to_path, bool broadcast);

    QString m_filePath;
    QString m_relativeToPath;
    PathDisplay m_pathDisplay;
};

} // namespace CoreGui
