#pragma once

#include "corvexa_global.h"

#include <QString>

namespace Core {

// A file path that may be relative to another folder (a design's working
// folder); actualFilePath() gives the absolute path the two make.
class CORVEXA_EXPORT CorvexaFileInfo
{
public:
    CorvexaFileInfo() = default;
    explicit CorvexaFileInfo(const QString& filePath, const QString& relativeToPath = QString());

    QString filePath() const { return m_filePath; }
    void setFile(const QString& filePath) { m_filePath = filePath; }
    QString relativeToPath() const { return m_relativeToPath; }
    void setRelativeToPath(const QString& path) { m_relativeToPath = path; }
    bool hasRelativeToPath() const { return !m_relativeToPath.isEmpty(); }
    bool isRelative() const;

    // The relative-to path joined with a relative file path (or the file path
    // when it is absolute), cleaned and in native separators.
    QString actualFilePath() const;
    // The folder of actualFilePath().
    QString actualPath() const;
    QString fileName() const;
    QString baseName() const;
    QString completeSuffix() const;
    bool exists() const;

    // Whether a path can be held by the file systems the workbench shares
    // files with: no control characters and none of * ? " < > |, and a colon
    // only as a drive letter's.
    static bool isValidFilePath(const QString& path);
    static QString invalidFilePathCharacters() { return QStringLiteral(": * ? \" < > |"); }

    bool operator==(const CorvexaFileInfo& other) const;
    bool operator!=(const CorvexaFileInfo& other) const { return !(*this == other); }

private:
    QString m_filePath;
    QString m_relativeToPath;
};

} // namespace Core
