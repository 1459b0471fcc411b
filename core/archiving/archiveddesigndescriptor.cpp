#include "archiveddesigndescriptor.h"

namespace TervalonCore {

namespace {

const char kArchiveVersion[] = "spirit:version";
const char kArchiveCategory[] = "tervalon:category";

// The file's texts of ArchiveType, by value.
QStringList archiveTypeTexts()
{
    return {QStringLiteral("Normal"), QStringLiteral("Example"), QStringLiteral("Template")};
}

} // namespace

ArchivedDesignDescriptor::ArchivedDesignDescriptor(QObject* parent)
    : DescriptorBase(parent)
{
}

ArchivedDesignDescriptor::~ArchivedDesignDescriptor() = default;

bool ArchivedDesignDescriptor::operator==(const ArchivedDesignDescriptor& other) const
{
    return sameFields(other) && m_version == other.m_version && m_category == other.m_category;
}

QString ArchivedDesignDescriptor::printSummary(const QString& separator) const
{
    return summaryText(separator, {tr("<b>Version:</b> %1").arg(m_version)}, {});
}

DescriptorBase::Layout ArchivedDesignDescriptor::layout() const
{
    return {"tervalon:archivedDesignDescription", "tervalon:archiveDesignType", "tervalon:archivePath",
            archiveTypeTexts(), QStringLiteral("archived design descriptor")};
}

void ArchivedDesignDescriptor::readOwnFields(const QDomElement& root)
{
    QString text;
    if (DescriptorFile::childText(root, QLatin1String(kArchiveVersion), &text))
        m_version = text;
    if (DescriptorFile::childText(root, QLatin1String(kArchiveCategory), &text))
        m_category = Core::CorvexaCategory(text, QStringLiteral("::"));
}

QList<DescriptorFile::Element> ArchivedDesignDescriptor::ownElements() const
{
    return {{QLatin1String(kArchiveVersion), m_version},
            {QLatin1String(kArchiveCategory), m_category.toString(QStringLiteral("::"))}};
}

QString ArchivedDesignDescriptor::typeToText(ArchiveType type)
{
    return typeText(archiveTypeTexts(), type);
}

ArchivedDesignDescriptor::ArchiveType ArchivedDesignDescriptor::typeFromText(const QString& text)
{
    return ArchiveType(typeOfText(archiveTypeTexts(), text));
}

} // namespace TervalonCore
