#include "tutorialdescriptor.h"

#include "descriptorfile.h"

namespace TervalonCore {

struct TutorialDescriptorData
{
    QString tutorialName;
    QStringList tags;
    TutorialDescriptor::TutorialType type = TutorialDescriptor::TutorialVideo;
    QString path;
    QString summary;
    QString description;
};

namespace {

const char kTutorialRoot[] = "tervalon:tutorialDescriptor";
const char kTutorialType[] = "tervalon:tutorialType";
const char kTutorialPath[] = "tervalon:tutorialPath";

DescriptorFile::Messages tutorialMessages()
{
    DescriptorFile::Messages m;
    m.openForReadFailed = TutorialDescriptor::tr(
        "Tutorial descriptor could not be loaded from file. File \"%1\" could not be opened in ReadOnly mode.");
    m.parseFailed = TutorialDescriptor::tr(
        "The tutorial descriptor input file could not be parsed by QDomDocument. Error on line %1 column %2: %3");
    m.openForWriteFailed = TutorialDescriptor::tr(
        "Tutorial descriptor could not be saved to file. File \"%1\" could not be opened in WriteOnly mode.");
    m.writeFailed = TutorialDescriptor::tr("Failed to write to output file during tutorial descriptor export: %1");
    return m;
}

} // namespace

TutorialDescriptor::TutorialDescriptor(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<TutorialDescriptorData>())
{
}

TutorialDescriptor::TutorialDescriptor(const TutorialDescriptor& other)
    : QObject(other.parent())
    , d(std::make_unique<TutorialDescriptorData>(*other.d))
{
}

TutorialDescriptor::~TutorialDescriptor() = default;

TutorialDescriptor& TutorialDescriptor::operator=(const TutorialDescriptor& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

bool TutorialDescriptor::operator==(const TutorialDescriptor& other) const
{
    return d->tutorialName == other.d->tutorialName && d->tags == other.d->tags && d->type == other.d->type
        && d->path == other.d->path && d->summary == other.d->summary
        && d->description == other.d->description;
}

QString TutorialDescriptor::tutorialName() const { return d->tutorialName; }
void TutorialDescriptor::setTutorialName(const QString& name) { d->tutorialName = name; }
QStringList TutorialDescriptor::tags() const { return d->tags; }
void TutorialDescriptor::setTags(const QStringList& tags) { d->tags = tags; }
TutorialDescriptor::TutorialType TutorialDescriptor::type() const { return d->type; }
void TutorialDescriptor::setType(TutorialType type) { d->type = type; }
QString TutorialDescriptor::path() const { return d->path; }
void TutorialDescriptor::setPath(const QString& path) { d->path = path; }
QString TutorialDescriptor::summary() const { return d->summary; }
void TutorialDescriptor::setSummary(const QString& summary) { d->summary = summary; }
QString TutorialDescriptor::description() const { return d->description; }
void TutorialDescriptor::setDescription(const QString& description) { d->description = description; }

QString TutorialDescriptor::printSummary(const QString& separator) const
{
    QStringList entries;
    entries << tr("<b>Name:</b> %1").arg(d->tutorialName) << QStringLiteral(" ")
            << QStringLiteral("%1").arg(d->summary);
    if (!d->description.isEmpty())
        entries << QStringLiteral(" ") << QStringLiteral("%1").arg(d->description);
    entries << QStringLiteral(" ") << tr("<b>Tags:</b> %1").arg(d->tags.join(QStringLiteral(", ")))
            << tr("<b>Type:</b> %1").arg(typeToText(d->type)) << tr("<b>Location:</b> %1").arg(d->path);
    return entries.join(separator);
}

bool TutorialDescriptor::loadFromFile(const QString& file_path, QString* error)
{
    const QDomElement root = DescriptorFile::read(file_path, tutorialMessages(), error);
    if (root.isNull())
        return false;
    QString text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::NameElement), &text))
        d->tutorialName = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::TagsElement), &text))
        d->tags = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (DescriptorFile::childText(root, QLatin1String(kTutorialType), &text))
        d->type = typeFromText(text);
    if (DescriptorFile::childText(root, QLatin1String(kTutorialPath), &text))
        d->path = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::SummaryElement), &text))
        d->summary = text;
    if (DescriptorFile::childCData(root, QLatin1String(DescriptorFile::DescriptionElement), &text))
        d->description = text;
    return true;
}

bool TutorialDescriptor::saveToFile(const QString& file_path, QString* error) const
{
    const QList<DescriptorFile::Element> elements{
        {QLatin1String(DescriptorFile::NameElement), d->tutorialName},
        {QLatin1String(DescriptorFile::TagsElement), d->tags.join(QLatin1Char(';'))},
        {QLatin1String(kTutorialType), typeToText(d->type)},
        {QLatin1String(kTutorialPath), d->path},
        {QLatin1String(DescriptorFile::SummaryElement), d->summary},
        {QLatin1String(DescriptorFile::DescriptionElement), d->description, true}};
    return DescriptorFile::write(
        file_path, QLatin1String(kTutorialRoot), elements, tutorialMessages(), error);
}

QString TutorialDescriptor::typeToText(TutorialType type)
{
    switch (type) {
    case TutorialVideo:
        return QStringLiteral("Video");
    case TutorialSlideshow:
        return QStringLiteral("Slideshow");
    }
    return QString();
}

TutorialDescriptor::TutorialType TutorialDescriptor::typeFromText(const QString& text)
{
    return text == QLatin1String("Slideshow") ? TutorialSlideshow : TutorialVideo;
}

} // namespace TervalonCore
