#include "pathsafety.h"

#include "fileutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Core {

static QString pathSafetyTr(const char* text)
{
    return QCoreApplication::translate("Core::PathSafety", text);
}

static bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

static bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

bool PathSafety::isSafeFileName(const QString& name, QString* error)
{
    if (name.trimmed().isEmpty())
        return fail(error, pathSafetyTr("The name is empty."));
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return fail(error, pathSafetyTr("The name \"%1\" must not contain a folder separator.").arg(name));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(error, pathSafetyTr("\"%1\" is not a valid name.").arg(name));
    if (hasControlCharacter(name))
        return fail(error, pathSafetyTr("The name contains control characters."));
    return true;
}

bool PathSafety::fitsLengthLimits(const QString& path, QString* error)
{
    // The path may be long: the message shows its start only.
    const auto shown = [](const QString& text) {
        return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
    };
    const qsizetype bytes = QFile::encodeName(path).size();
    if (bytes > MaximumPathBytes)
        return fail(error, pathSafetyTr("The path \"%1\" is %2 bytes long; a path may be at most %3 bytes long.")
                               .arg(shown(path))
                               .arg(bytes)
                               .arg(MaximumPathBytes));
    for (const QString& name : QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const qsizetype name_bytes = QFile::encodeName(name).size();
        if (name_bytes > MaximumNameBytes)
            return fail(error, pathSafetyTr("The name \"%1\" in the path is %2 bytes long; a file or folder name may be at "
                                  "most %3 bytes long.")
                                   .arg(shown(name))
                                   .arg(name_bytes)
                                   .arg(MaximumNameBytes));
    }
    return true;
}

bool PathSafety::isSafeRelativePath(const QString& relativePath, QString* error)
{
    const QString path = QDir::fromNativeSeparators(relativePath);
    if (path.trimmed().isEmpty())
        return fail(error, pathSafetyTr("The path is empty."));
    if (hasControlCharacter(path))
        return fail(error, pathSafetyTr("The path contains control characters."));
    // "C:/x" and "//server/x" are absolute anywhere the file may travel.
    if (QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/'))
        || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return fail(error, pathSafetyTr("The path \"%1\" must be relative.").arg(relativePath));
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return fail(error, pathSafetyTr("The path \"%1\" leads out of its folder.").arg(relativePath));
    return true;
}

QString PathSafety::resolveInside(const QString& base, const QString& relativePath, QString* error)
{
    if (!isSafeRelativePath(relativePath, error))
        return QString();
    const QString cleanBase = QDir::cleanPath(QDir::fromNativeSeparators(base));
    const QString resolved = QDir::cleanPath(cleanBase + QLatin1Char('/')
                                             + QDir::fromNativeSeparators(relativePath));
    // A symbolic link inside the base may still point elsewhere: check the
    // nearest part of the path that exists (a dangling link counts as leaving).
    const QString canonicalBase = QFileInfo(cleanBase).canonicalFilePath();
    if (!canonicalBase.isEmpty()) {
        QString existing = resolved;
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()
               && FileUtils::pathStartsWith(existing, cleanBase) && existing != cleanBase)
            existing = QFileInfo(existing).path();
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (canonical.isEmpty() || !FileUtils::pathStartsWith(canonical, canonicalBase)) {
            fail(error, pathSafetyTr("The path \"%1\" leads out of its folder.").arg(relativePath));
            return QString();
        }
    }
    return resolved;
}

bool PathSafety::isInside(const QString& base, const QString& path)
{
    return FileUtils::pathStartsWith(path, base);
}

} // namespace Core
