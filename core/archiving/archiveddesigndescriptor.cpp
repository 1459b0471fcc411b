#include "archiveddesigndescriptor.h"

#include "descriptorfile.h"

namespace TervalonCore {

struct ArchivedDesignDescriptorData
{
    QString archiveName;
    QString version;
    Core::CorvexaCategory category{QString()};
    QStringList tags;
    ArchivedDesignDescriptor::ArchiveType type = ArchivedDesignDescriptor::ArchiveNormal;
    QString path;
    QString summary;
    QString description;
};

namespace {

const char kArchiveRoot[] = "tervalon:archivedDesignDescription";
const char kArchiveType[] = "tervalon:archiveDesignType";
const char kArchivePath[] = "tervalon:archivePath";
const char kVersion[] = "spirit:version";
const char kArchiveCategory[] = "tervalon:category";

DescriptorFile::Messages archiveMessages()
{
    DescriptorFile::Messages m;
    m.openForReadFailed = ArchivedDesignDescriptor::tr(
        "Archived design descriptor could not be loaded from file. File \"%1\" could not be opened in ReadOnly mode.");
    m.parseFailed = ArchivedDesignDescriptor::tr(
        "The archived design descriptor input file could not be parsed by QDomDocument. Error on line %1 column %2: %3");
    m.openForWriteFailed = ArchivedDesignDescriptor::tr(
        "Archived design descriptor could not be saved to file. File \"%1\" could not be opened in WriteOnly mode.");
    m.writeFailed = ArchivedDesignDescriptor::tr(
        "Failed to write to output file during archived design descriptor export: %1");
    return m;
}

} // namespace

ArchivedDesignDescriptor::ArchivedDesignDescriptor(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ArchivedDesignDescriptorData>())
{
}

ArchivedDesignDescriptor::ArchivedDesignDescriptor(const ArchivedDesignDescriptor& other)
    : QObject(other.parent())
    , d(std::make_unique<ArchivedDesignDescriptorData>(*other.d))
{
}

ArchivedDesignDescriptor::~ArchivedDesignDescriptor() = default;

ArchivedDesignDescriptor& ArchivedDesignDescriptor::operator=(const ArchivedDesignDescriptor& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

bool ArchivedDesignDescriptor::operator==(const ArchivedDesignDescriptor& other) const
{
    return d->archiveName == other.d->archiveName && d->tags == other.d->tags && d->type == other.d->type
        && d->path == other.d->path && d->summary == other.d->summary
        && d->description == other.d->description && d->version == other.d->version
        && d->category == other.d->category;
}

QString ArchivedDesignDescriptor::archiveName() const { return d->archiveName; }
void ArchivedDesignDescriptor::setArchiveName(const QString& name) { d->archiveName = name; }
QString ArchivedDesignDescriptor::version() const { return d->version; }
void ArchivedDesignDescriptor::setVersion(const QString& version) { d->version = version; }
Core::CorvexaCategory ArchivedDesignDescriptor::category() const { return d->category; }
void ArchivedDesignDescriptor::setCategory(const Core::CorvexaCategory& category) { d->category = category; }
QStringList ArchivedDesignDescriptor::tags() const { return d->tags; }
void ArchivedDesignDescriptor::setTags(const QStringList& tags) { d->tags = tags; }
ArchivedDesignDescriptor::ArchiveType ArchivedDesignDescriptor::type() const { return d->type; }
void ArchivedDesignDescriptor::setType(ArchiveType type) { d->type = type; }
QString ArchivedDesignDescriptor::path() const { return d->path; }
void ArchivedDesignDescriptor::setPath(const QString& path) { d->path = path; }
QString ArchivedDesignDescriptor::summary() const { return d->summary; }
void ArchivedDesignDescriptor::setSummary(const QString& summary) { d->summary = summary; }
QString ArchivedDesignDescriptor::description() const { return d->description; }
void ArchivedDesignDescriptor::setDescription(const QString& description) { d->description = description; }

QString ArchivedDesignDescriptor::printSummary(const QString& separator) const
{
    QStringList entries;
    entries << tr("<b>Name:</b> %1").arg(d->archiveName) << QStringLiteral(" ")
            << QStringLiteral("%1").arg(d->summary);
    if (!d->description.isEmpty())
        entries << QStringLiteral(" ") << QStringLiteral("%1").arg(d->description);
    entries << QStringLiteral(" ") << tr("<b>Version:</b> %1").arg(d->version)
            << tr("<b>Tags:</b> %1").arg(d->tags.join(QStringLiteral(", ")))
            << tr("<b>Location:</b> %1").arg(d->path);
    return entries.join(separator);
}

bool ArchivedDesignDescriptor::loadFromFile(const QString& file_path, QString* error)
{
    const QDomElement root = DescriptorFile::read(file_path, archiveMessages(), error);
    if (root.isNull())
        return false;
    QString text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::NameElement), &text))
        d->archiveName = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::TagsElement), &text))
        d->tags = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (DescriptorFile::childText(root, QLatin1String(kArchiveType), &text))
        d->type = typeFromText(text);
    if (DescriptorFile::childText(root, QLatin1String(kArchivePath), &text))
        d->path = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::SummaryElement), &text))
        d->summary = text;
    if (DescriptorFile::childText(root, QLatin1String(kVersion), &text))
        d->version = text;
    if (DescriptorFile::childText(root, QLatin1String(kArchiveCategory), &text))
        d->category = Core::CorvexaCategory(text, QStringLiteral("::"));
    if (DescriptorFile::childCData(root, QLatin1String(DescriptorFile::DescriptionElement), &text))
        d->description = text;
    return true;
}

bool ArchivedDesignDescriptor::saveToFile(const QString& file_path, QString* error) const
{
    const QList<DescriptorFile::Element> elements{
        {QLatin1String(DescriptorFile::NameElement), d->archiveName},
        {QLatin1String(DescriptorFile::TagsElement), d->tags.join(QLatin1Char(';'))},
        {QLatin1String(kArchiveType), typeToText(d->type)},
        {QLatin1String(kArchivePath), d->path},
        {QLatin1String(DescriptorFile::SummaryElement), d->summary},
        {QLatin1String(kVersion), d->version},
        {QLatin1String(kArchiveCategory), d->category.toString(QStringLiteral("::"))},
        {QLatin1String(DescriptorFile::DescriptionElement), d->description, true}};
    return DescriptorFile::write(
        file_path, QLatin1String(kArchiveRoot), elements, archiveMessages(), error);
}

QString ArchivedDesignDescriptor::typeToText(ArchiveType type)
{
    switch (type) {
    case ArchiveNormal:
        return QStringLiteral("Normal");
    case ArchiveExample:
        return QStringLiteral("Example");
    case ArchiveTemplate:
        return QStringLiteral("Template");
    }
    return QString();
}

ArchivedDesignDescriptor::ArchiveType ArchivedDesignDescriptor::typeFromText(const QString& text)
{
    if (text == QLatin1String("Example"))
        return ArchiveExample;
    if (text == QLatin1String("Template"))
        return ArchiveTemplate;
    return ArchiveNormal;
}

} // namespace TervalonCore
