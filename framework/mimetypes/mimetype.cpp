#include "mimetype.h"
#include "mimetypedata.h"

namespace MimeTypes {

MimeType::MimeType()
    : d(new MimeTypeData)
{
}

MimeType::MimeType(const MimeType& other) = default;
MimeType& MimeType::operator=(const MimeType& other) = default;
MimeType::~MimeType() = default;

bool MimeType::isValid() const
{
    return !d->name.isEmpty();
}

bool MimeType::isDefault() const
{
    return d->name == QLatin1String("application/octet-stream");
}

QString MimeType::name() const
{
    return d->name;
}

QString MimeType::comment() const
{
    return d->comment;
}

QString MimeType::iconName() const
{
    if (!d->iconName.isEmpty())
        return d->iconName;
    QString icon = d->name;
    return icon.replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString MimeType::genericIconName() const
{
    if (!d->genericIconName.isEmpty())
        return d->genericIconName;
    const QString group = d->name.section(QLatin1Char('/'), 0, 0);
    return group.isEmpty() ? QString() : group + QLatin1String("-x-generic");
}

QStringList MimeType::globPatterns() const
{
    return d->globPatterns;
}

QStringList MimeType::parentMimeTypes() const
{
    return d->parents;
}

QStringList MimeType::allAncestors() const
{
    return d->ancestors;
}

QStringList MimeType::aliases() const
{
    return d->aliases;
}

QStringList MimeType::suffixes() const
{
    QStringList result;
    for (const QString& pattern : d->globPatterns) {
        if (!pattern.startsWith(QLatin1String("*.")))
            continue;
        const QString suffix = pattern.mid(2);
        if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))
            || suffix.contains(QLatin1Char('[')))
            continue;
        if (!result.contains(suffix))
            result.append(suffix);
    }
    return result;
}

QString MimeType::preferredSuffix() const
{
    const QStringList all = suffixes();
    return all.isEmpty() ? QString() : all.first();
}

QString MimeType::filterString() const
{
    if (d->globPatterns.isEmpty())
        return QString();
    return d->comment + QLatin1String(" (") + d->globPatterns.join(QLatin1Char(' '))
        + QLatin1Char(')');
}

bool MimeType::inherits(const QString& mimeTypeName) const
{
    if (!isValid() || mimeTypeName.isEmpty())
        return false;
    return d->name == mimeTypeName || d->ancestors.contains(mimeTypeName);
}

bool MimeType::operator==(const MimeType& other) const
{
    return d->name == other.d->name;
}

} // namespace MimeTypes
