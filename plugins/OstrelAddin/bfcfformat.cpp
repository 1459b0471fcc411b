#include "bfcfformat.h"

#include <corvexacore/safefilewriter.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <limits>
#include <corvexacore/errormessage.h>

namespace OstrelAddin {

qint32 BraskFcfGeneratorFileInfo::pages(qint32 bytes)
{
    if (bytes <= 0)
        return 0;
    const qint32 p = bytes / PageSize + (bytes % PageSize ? 1 : 0);
    return p <= PagesPerBlock ? p : p % PagesPerBlock;
}

qint32 BraskFcfGeneratorFileInfo::blocks(qint32 bytes)
{
    if (bytes <= 0)
        return 0;
    const qint32 p = bytes / PageSize + (bytes % PageSize ? 1 : 0);
    return p <= PagesPerBlock ? 0 : p / PagesPerBlock;
}

qint64 BraskFcfGeneratorFileInfo::getFileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

namespace Fcf {
namespace {

const char* const Filler = "\xC3\xAF\xC2\xBF\xC2\xBD";
constexpr int WordCount = 11;
// The programming file is streamed through one buffer of this size.
constexpr int ChunkSize = 256 * 1024;

QString tooLarge()
{
    return QStringLiteral("The file Size is too large please change some fields");
}

QString notCompatible()
{
    return QStringLiteral(
        "please select a correct text file,the selected file is not compartable with this programme ");
}

QString valueOf(const QString& line)
{
    const int at = line.indexOf(QLatin1String(": "));
    return at < 0 ? QString() : line.mid(at + 2).trimmed();
}

bool singleLine(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

bool noSeparatorLine(const QString& text)
{
    return !text.contains(QLatin1String("---")) && !text.contains(QLatin1Char('\r'));
}

using Core::setError;

} // namespace

QStringList devices(const QString& module)
{
    if (module == QLatin1String("FXM"))
        return {QStringLiteral("Interface_FPGA"), QStringLiteral("Processing_FPGA_1"),
                QStringLiteral("Clock_Master_Device")};
    if (module == QLatin1String("PXM"))
        return {QStringLiteral("Interface_FPGA"), QStringLiteral("Processing_FPGA_1"),
                QStringLiteral("Processing_FPGA_2"), QStringLiteral("Processing_FPGA_3")};
    if (module == QLatin1String("FXM2"))
        return {QStringLiteral("Processing_FPGA")};
    return {};
}

qint32 moduleCode(const QString& module)
{
    if (module == QLatin1String("FXM"))
        return 1;
    if (module == QLatin1String("PXM"))
        return 2;
    if (module == QLatin1String("FXM2"))
        return 3;
    return 0;
}

QString moduleName(qint32 code)
{
    switch (code) {
    case 1: return QStringLiteral("FXM");
    case 2: return QStringLiteral("PXM");
    case 3: return QStringLiteral("FXM2");
    default: return QString();
    }
}

// A device's code is the bit of its position in its module's device list.
qint32 deviceCode(const QString& module, const QString& device)
{
    const int index = devices(module).indexOf(device);
    return index < 0 ? 0 : (1 << index);
}

QString deviceName(const QString& module, qint32 code)
{
    const QStringList list = devices(module);
    for (int i = 0; i < list.size(); ++i) {
        if (code == (1 << i))
            return list.at(i);
    }
    return QString();
}

static QString replaceSuffix(const QString& binPath, const char* suffix)
{
    if (!binPath.endsWith(QLatin1String(".bin")) || QFileInfo(binPath).fileName() == QLatin1String(".bin"))
        return QString();
    return binPath.left(binPath.size() - 4) + QLatin1String(suffix);
}

QString fcfPath(const QString& binPath)
{
    return replaceSuffix(binPath, ".fcf");
}

QString companionPath(const QString& binPath)
{
    return replaceSuffix(binPath, ".txt");
}

void setSizes(FcfHeader& header, qint64 binSize)
{
    header.binSize = qint32(binSize);
    header.binPages = BraskFcfGeneratorFileInfo::pages(header.binSize);
    header.binBlocks = BraskFcfGeneratorFileInfo::blocks(header.binSize);
    header.fcfSize = qint32(binSize + HeaderSize);
    header.fcfPages = BraskFcfGeneratorFileInfo::pages(header.fcfSize);
    header.fcfBlocks = BraskFcfGeneratorFileInfo::blocks(header.fcfSize);
}

QByteArray headerPage(const FcfHeader& h, QString* error)
{
    // Values the reader could not tell apart from the text's structure.
    QStringList single = {h.fileName, h.ciNumber, h.author, h.date, h.time};
    bool readable = noSeparatorLine(h.description.trimmed());
    for (const FcfFunction& f : h.functions) {
        single << f.name << f.author << f.ciNumber;
        // A name holding "----" would end the function list for the reader.
        readable = readable && noSeparatorLine(f.description.trimmed())
                   && !f.name.contains(QLatin1String("----"));
    }
    for (const QString& value : std::as_const(single))
        readable = readable && singleLine(value);
    if (!readable) {
        setError(error, QStringLiteral("A value holds a line break or \"---\", which the FCF text "
                                       "cannot carry; please change the fields"));
        return QByteArray();
    }

    QByteArray page;
    page.reserve(HeaderSize);
    const qint32 words[WordCount] = {h.fcfPages, h.fcfBlocks, h.fcfSize, h.binPages,
                                     h.binBlocks, h.binSize, h.moduleCode, h.deviceCode,
                                     h.configNumber, h.majorVersion, h.minorVersion};
    for (qint32 word : words) {
        char bytes[4];
        qToBigEndian(word, bytes);
        page.append(bytes, 4);
    }
    page.append(20, char(0xFF));
    page.append('\n');

    QString text;
    auto line = [&text](const QString& s) { text += s + QLatin1Char('\n'); };
    line(QStringLiteral("Filename: ") + h.fileName);
    line(QStringLiteral("CI No: ") + h.ciNumber);
    line(QStringLiteral("Author: ") + h.author);
    line(QStringLiteral("Date: ") + h.date);
    line(QStringLiteral("Time: ") + h.time);
    line(QStringLiteral("Description: ") + h.description.trimmed());
    line(QStringLiteral("---"));
    for (const FcfFunction& f : h.functions) {
        line(QStringLiteral("Function name: ") + f.name);
        line(QStringLiteral("Function author: ") + f.author);
        line(QStringLiteral("Function CI No: ") + f.ciNumber);
        line(QStringLiteral("Function description: ") + f.description.trimmed());
        line(QStringLiteral("---"));
    }
    line(QStringLiteral("----"));
    page.append(text.toUtf8());

    if (page.size() > HeaderSize) {
        setError(error, tooLarge());
        return QByteArray();
    }
    const QByteArray filler(Filler);
    while (page.size() < HeaderSize)
        page.append(filler.left(HeaderSize - page.size()));
    return page;
}

bool parseHeader(const QByteArray& page, FcfHeader* out, QString* error)
{
    if (page.size() < 65) {
        setError(error, QStringLiteral("The FCF header is truncated"));
        return false;
    }
    FcfHeader h;
    qint32* words[WordCount] = {&h.fcfPages, &h.fcfBlocks, &h.fcfSize, &h.binPages,
                                &h.binBlocks, &h.binSize, &h.moduleCode, &h.deviceCode,
                                &h.configNumber, &h.majorVersion, &h.minorVersion};
    for (int i = 0; i < WordCount; ++i)
        *words[i] = qFromBigEndian<qint32>(page.constData() + 4 * i);

    // The text from offset 44 on; the first line holds the reserved words.
    const QList<QByteArray> raw = page.mid(44).split('\n');
    // The last piece has no line end: it is the filler or a cut-off line.
    const qsizetype lineCount = raw.size() - 1;
    qsizetype next = 1;
    bool truncated = false;
    auto readLine = [&](QString* line) {
        if (next >= lineCount) {
            truncated = true;
            return false;
        }
        *line = QString::fromUtf8(raw.at(next++));
        return true;
    };
    auto fail = [&](const QString& text) {
        setError(error, truncated ? QStringLiteral("The FCF header ends before its \"----\" line")
                                  : text);
        return false;
    };

    QString line;
    if (!readLine(&line) || !line.contains(QLatin1String("Filename")))
        return fail(notCompatible());
    h.fileName = valueOf(line);
    const char* const labels[] = {"CI No", "Author", "Date", "Time"};
    QString* targets[] = {&h.ciNumber, &h.author, &h.date, &h.time};
    for (int i = 0; i < 4; ++i) {
        if (!readLine(&line) || !line.startsWith(QLatin1String(labels[i])))
            return fail(notCompatible());
        *targets[i] = valueOf(line);
    }
    if (!readLine(&line) || !line.startsWith(QLatin1String("Description")))
        return fail(notCompatible());
    QStringList description{line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed()};
    while (true) {
        if (!readLine(&line))
            return fail(QString());
        if (line.contains(QLatin1String("---")))
            break;
        description << line;
    }
    h.description = description.join(QLatin1Char('\n'));

    if (!readLine(&line))
        return fail(QString());
    while (!line.contains(QLatin1String("----"))) {
        FcfFunction f;
        f.name = valueOf(line);
        QString authorLine, ciLine, descLine;
        if (!readLine(&authorLine) || !readLine(&ciLine) || !readLine(&descLine))
            return fail(QString());
        f.author = valueOf(authorLine);
        f.ciNumber = valueOf(ciLine);
        const int at = descLine.indexOf(QLatin1String(": "));
        QStringList lines;
        if (!descLine.contains(QLatin1String("---"))) {
            lines << (at < 0 ? QString() : descLine.mid(at + 2));
            while (true) {
                if (!readLine(&line))
                    return fail(QString());
                if (line.contains(QLatin1String("---")))
                    break;
                lines << line;
            }
        }
        f.description = lines.join(QLatin1Char('\n'));
        h.functions << f;
        if (!readLine(&line))
            return fail(QString());
    }
    *out = h;
    return true;
}

bool writeFiles(const QString& binPath, FcfHeader header, bool overwrite, QString* error,
                QStringList* written, FcfHeader* result)
{
    const QString fcf = fcfPath(binPath);
    const QString txt = companionPath(binPath);
    if (fcf.isEmpty()) {
        setError(error, QStringLiteral("The programming file must end in \".bin\": ") + binPath);
        return false;
    }
    if (!overwrite && QFileInfo::exists(fcf)) {
        setError(error, QStringLiteral("A fcf file already exists at path: ") + fcf);
        return false;
    }

    QFile bin(binPath);
    if (!bin.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("can't open ") + binPath);
        return false;
    }
    const qint64 binSize = bin.size();
    if (binSize > qint64(std::numeric_limits<qint32>::max()) - HeaderSize) {
        setError(error, QStringLiteral("The programming file is too large for an FCF file: ")
                            + binPath);
        return false;
    }
    setSizes(header, binSize);
    header.fileName = QFileInfo(fcf).fileName();
    const QDateTime now = QDateTime::currentDateTime();
    header.date = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    header.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    const QByteArray page = headerPage(header, error);
    if (page.isEmpty())
        return false;

    // Both files replace their old versions only once they are whole.
    Core::SafeFileWriter fcfFile(fcf);
    Core::SafeFileWriter txtFile(txt);
    if (!fcfFile.open()) {
        setError(error, QStringLiteral("can't open ") + fcf + QStringLiteral(" (") + fcfFile.errorString()
                            + QLatin1Char(')'));
        return false;
    }
    if (!txtFile.open()) {
        setError(error, QStringLiteral("can't open ") + txt + QStringLiteral(" (") + txtFile.errorString()
                            + QLatin1Char(')'));
        return false;
    }
    auto writeError = [&](const QString& path, const Core::SafeFileWriter& writer) {
        setError(error, QStringLiteral("Could not write ") + path + QStringLiteral(" (") + writer.errorString()
                            + QLatin1Char(')'));
        return false;
    };
    if (!txtFile.write(page))
        return writeError(txt, txtFile);
    if (!fcfFile.write(page))
        return writeError(fcf, fcfFile);

    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    char* chunk = buffer.data();
    qint64 copied = 0;
    while (true) {
        const qint64 n = bin.read(chunk, ChunkSize);
        if (n < 0) {
            setError(error, QStringLiteral("Could not read ") + binPath);
            return false;
        }
        if (n == 0)
            break;
        if (!fcfFile.write(QByteArray::fromRawData(chunk, n)))
            return writeError(fcf, fcfFile);
        copied += n;
    }
    if (copied != binSize) {
        setError(error, QStringLiteral("The programming file changed while it was copied: ")
                            + binPath);
        return false;
    }
    if (!fcfFile.commit())
        return writeError(fcf, fcfFile);
    if (!txtFile.commit())
        return writeError(txt, txtFile);
    if (written)
        *written = QStringList{fcf, txt};
    if (result)
        *result = header;
    return true;
}

bool readFile(const QString& path, FcfHeader* header, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Loading ") + path + QStringLiteral(" failed."));
        return false;
    }
    // The header never extends beyond the first page.
    return parseHeader(file.read(HeaderSize), header, error);
}

} // namespace Fcf
} // namespace OstrelAddin
