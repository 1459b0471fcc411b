#include "archiveddesigndescriptor.h"

namespace TervalonCore {

namespace {

const char kArchiveVersion[] = "spirit:version";
const char kArchiveCategory[] = "tervalon:category";

DescriptorBase::Layout archiveLayout()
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
    return {"tervalon:archivedDesignDescription", "tervalon:archiveDesignType", "tervalon:archivePath", m};
}

} // namespace

ArchivedDesignDescriptor::ArchivedDesignDescriptor(QObject* parent)
    : DescriptorBase(parent)
{
}

ArchivedDesignDescriptor::~ArchivedDesignDescriptor() = default;

bool ArchivedDesignDescriptor::operator==(const ArchivedDesignDescriptor& other) const
{
    return sameFields(other) && m_type == other.m_type && m_version == other.m_version
        && m_category == other.m_category;
}

QString ArchivedDesignDescriptor::printSummary(const QString& separator) const
{
    return summaryText(separator, {tr("<b>Version:</b> %1").arg(m_version)}, {});
}

bool ArchivedDesignDescriptor::loadFromFile(const QString& file_path, QString* error)
{
    QString text;
    bool has_type = false;
    const QDomElement root = loadFields(file_path, archiveLayout(), &text, &has_type, error);
    if (root.isNull())
        return false;
    if (has_type)
        m_type = typeFromText(text);
    if (DescriptorFile::childText(root, QLatin1String(kArchiveVersion), &text))
        m_version = text;
    if (DescriptorFile::childText(root, QLatin1String(kArchiveCategory), &text))
        m_category = Core::CorvexaCategory(text, QStringLiteral("::"));
    return true;
}

bool ArchivedDesignDescriptor::saveToFile(const QString& file_path, QString* error) const
{
    return saveFields(file_path, archiveLayout(), typeToText(m_type),
                      {{QLatin1String(kArchiveVersion), m_version},
                       {QLatin1String(kArchiveCategory), m_category.toString(QStringLiteral("::"))}},
                      error);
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
