#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace OstrelAddin {

// Page and block arithmetic of the FCF format. A page is 2112 bytes, a block
// is 64 pages; up to 64 pages are counted as pages alone.
class BraskFcfGeneratorFileInfo
{
public:
    static constexpr qint32 PageSize = 2112;
    static constexpr qint32 PagesPerBlock = 64;

    static qint32 pages(qint32 bytes);
    static qint32 blocks(qint32 bytes);
    static qint64 getFileSize(const QString& path);
};

struct FcfFunction
{
    QString name;
    QString author;
    QString description;
    QString ciNumber;

    bool operator==(const FcfFunction& o) const
    {
        return name == o.name && author == o.author && description == o.description
               && ciNumber == o.ciNumber;
    }
};

// Everything one header page carries.
struct FcfHeader
{
    qint32 fcfPages = 0;
    qint32 fcfBlocks = 0;
    qint32 fcfSize = 0;
    qint32 binPages = 0;
    qint32 binBlocks = 0;
    qint32 binSize = 0;
    qint32 moduleCode = 0;
    qint32 deviceCode = 0;
    qint32 configNumber = 0;
    qint32 majorVersion = 0;
    qint32 minorVersion = 0;
    QString fileName;
    QString ciNumber;
    QString author;
    QString date;
    QString time;
    QString description;
    QList<FcfFunction> functions;
};

namespace Fcf {

constexpr qint32 HeaderSize = BraskFcfGeneratorFileInfo::PageSize;

// Module and device codes of the header. Unknown names give 0.
qint32 moduleCode(const QString& module);
qint32 deviceCode(const QString& module, const QString& device);
QString moduleName(qint32 code);
QStringList devices(const QString& module);
QString deviceName(const QString& module, qint32 code);

// The FCF file and its text companion of a programming file: the file's
// ".bin" suffix replaced. Empty when the path does not end in ".bin".
QString fcfPath(const QString& binPath);
QString companionPath(const QString& binPath);

// Fills in the six size fields for a programming file of binSize bytes.
void setSizes(FcfHeader& header, qint64 binSize);

// The 2112-byte header page, or an empty array and *error when the values
// do not fit or cannot be read back.
QByteArray headerPage(const FcfHeader& header, QString* error);

// Parses a header page (or the head of an FCF file).
bool parseHeader(const QByteArray& page, FcfHeader* header, QString* error);

// Writes the FCF file and its text companion beside the programming file at
// binPath. The programming file is measured now and streamed; both outputs go
// through temporary files and replace their targets only when complete. An
// existing FCF file is replaced only when overwrite is set. Sizes, file name,
// date and time of header are filled in here; result receives the header
// as written.
bool writeFiles(const QString& binPath, FcfHeader header, bool overwrite, QString* error,
                QStringList* written = nullptr, FcfHeader* result = nullptr);

// Reads the header of an FCF file or a text companion. Never writes.
bool readFile(const QString& path, FcfHeader* header, QString* error);

} // namespace Fcf
} // namespace OstrelAddin
