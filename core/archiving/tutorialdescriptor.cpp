#include "tutorialdescriptor.h"

namespace TervalonCore {

namespace {

DescriptorBase::Layout tutorialLayout()
{
    DescriptorFile::Messages m;
    m.openForReadFailed = TutorialDescriptor::tr(
        "Tutorial descriptor could not be loaded from file. File \"%1\" could not be opened in ReadOnly mode.");
    m.parseFailed = TutorialDescriptor::tr(
        "The tutorial descriptor input file could not be parsed by QDomDocument. Error on line %1 column %2: %3");
    m.openForWriteFailed = TutorialDescriptor::tr(
        "Tutorial descriptor could not be saved to file. File \"%1\" could not be opened in WriteOnly mode.");
    m.writeFailed = TutorialDescriptor::tr("Failed to write to output file during tutorial descriptor export: %1");
    return {"tervalon:tutorialDescriptor", "tervalon:tutorialType", "tervalon:tutorialPath", m};
}

} // namespace

TutorialDescriptor::TutorialDescriptor(QObject* parent)
    : DescriptorBase(parent)
{
}

TutorialDescriptor::~TutorialDescriptor() = default;

bool TutorialDescriptor::operator==(const TutorialDescriptor& other) const
{
    return sameFields(other) && m_type == other.m_type;
}

QString TutorialDescriptor::printSummary(const QString& separator) const
{
    return summaryText(separator, {}, {tr("<b>Type:</b> %1").arg(typeToText(m_type))});
}

bool TutorialDescriptor::loadFromFile(const QString& file_path, QString* error)
{
    QString type_text;
    bool has_type = false;
    if (loadFields(file_path, tutorialLayout(), &type_text, &has_type, error).isNull())
        return false;
    if (has_type)
        m_type = typeFromText(type_text);
    return true;
}

bool TutorialDescriptor::saveToFile(const QString& file_path, QString* error) const
{
    return saveFields(file_path, tutorialLayout(), typeToText(m_type), {}, error);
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
