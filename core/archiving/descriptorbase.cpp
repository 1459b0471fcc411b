#include "descriptorbase.h"

namespace TervalonCore {

DescriptorBase::DescriptorBase(QObject* parent)
    : QObject(parent)
{
}

DescriptorBase::DescriptorBase(const DescriptorBase& other)
    : QObject(other.parent())
    , m_fields(other.m_fields)
{
}

DescriptorBase& DescriptorBase::operator=(const DescriptorBase& other)
{
    m_fields = other.m_fields;
    return *this;
}

bool DescriptorBase::sameFields(const DescriptorBase& other) const
{
    return m_fields == other.m_fields;
}

QDomElement DescriptorBase::loadFields(const QString& file_path, const Layout& layout, QString* type_text,
                                       bool* has_type, QString* error)
{
    const QDomElement root = DescriptorFile::read(file_path, layout.messages, error);
    if (root.isNull())
        return root;
    QString text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::NameElement), &text))
        m_fields.name = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::TagsElement), &text))
        m_fields.tags = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    *has_type = DescriptorFile::childText(root, QLatin1String(layout.typeElement), type_text);
    if (DescriptorFile::childText(root, QLatin1String(layout.pathElement), &text))
        m_fields.path = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::SummaryElement), &text))
        m_fields.summary = text;
    if (DescriptorFile::childCData(root, QLatin1String(DescriptorFile::DescriptionElement), &text))
        m_fields.description = text;
    return root;
}

bool DescriptorBase::saveFields(const QString& file_path, const Layout& layout, const QString& type_text,
                                const QList<DescriptorFile::Element>& own, QString* error) const
{
    QList<DescriptorFile::Element> elements{
        {QLatin1String(DescriptorFile::NameElement), m_fields.name},
        {QLatin1String(DescriptorFile::TagsElement), m_fields.tags.join(QLatin1Char(';'))},
        {QLatin1String(layout.typeElement), type_text},
        {QLatin1String(layout.pathElement), m_fields.path},
        {QLatin1String(DescriptorFile::SummaryElement), m_fields.summary}};
    elements << own;
    elements.append({QLatin1String(DescriptorFile::DescriptionElement), m_fields.description, true});
    return DescriptorFile::write(file_path, QLatin1String(layout.root), elements, layout.messages, error);
}

QString DescriptorBase::summaryText(const QString& separator, const QStringList& before_tags,
                                    const QStringList& after_tags) const
{
    QStringList entries;
    entries << tr("<b>Name:</b> %1").arg(m_fields.name) << QStringLiteral(" ") << QStringLiteral("%1").arg(m_fields.summary);
    if (!m_fields.description.isEmpty())
        entries << QStringLiteral(" ") << QStringLiteral("%1").arg(m_fields.description);
    entries << QStringLiteral(" ") << before_tags << tr("<b>Tags:</b> %1").arg(m_fields.tags.join(QStringLiteral(", ")))
            << after_tags << tr("<b>Location:</b> %1").arg(m_fields.path);
    return entries.join(separator);
}

} // namespace TervalonCore
