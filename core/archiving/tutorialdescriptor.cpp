#include "tutorialdescriptor.h"

namespace TervalonCore {

namespace {

// The file's texts of TutorialType, by value.
QStringList tutorialTypeTexts()
{
    return {QStringLiteral("Video"), QStringLiteral("Slideshow")};
}

} // namespace

TutorialDescriptor::TutorialDescriptor(QObject* parent)
    : DescriptorBase(parent)
{
}

TutorialDescriptor::~TutorialDescriptor() = default;

bool TutorialDescriptor::operator==(const TutorialDescriptor& other) const
{
    return sameFields(other);
}

QString TutorialDescriptor::printSummary(const QString& separator) const
{
    return summaryText(separator, {}, {tr("<b>Type:</b> %1").arg(typeToText(type()))});
}

DescriptorBase::Layout TutorialDescriptor::layout() const
{
    return {"tervalon:tutorialDescriptor", "tervalon:tutorialType", "tervalon:tutorialPath", tutorialTypeTexts(),
            QStringLiteral("tutorial descriptor")};
}

QString TutorialDescriptor::typeToText(TutorialType type)
{
    return typeText(tutorialTypeTexts(), type);
}

TutorialDescriptor::TutorialType TutorialDescriptor::typeFromText(const QString& text)
{
    return TutorialType(typeOfText(tutorialTypeTexts(), text));
}

} // namespace TervalonCore
