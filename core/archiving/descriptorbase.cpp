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

DescriptorBase::~DescriptorBase() = default;

bool DescriptorBase::sameFields(const DescriptorBase& other) const
{
    return m_fields == other.m_fields;
}

void DescriptorBase::readOwnFields(const QDomElement& /*root*/) {}

QList<DescriptorFile::Element> DescriptorBase::ownElements() const
{
    return {};
}

QString DescriptorBase::typeText(const QStringList& type_texts, int type)
{
    return type_texts.value(type);
}

int DescriptorBase::typeOfText(const QStringList& type_texts, const QString& text)
{
    return qMax(0, int(type_texts.indexOf(text)));
}

DescriptorFile::Messages DescriptorBase::messages(const QString& noun)
{
    const QString capitalised = noun.left(1).toUpper() + noun.mid(1);
    const QString file_arg = QStringLiteral("%1");
    DescriptorFile::Messages m;
    m.openForReadFailed = tr("%1 could not be loaded from file. File \"%2\" could not be opened in ReadOnly mode.")
                              .arg(capitalised, file_arg);
    m.parseFailed = tr("The %1 input file could not be parsed by QDomDocument. Error on line %2 column %3: %4")
                        .arg(noun, file_arg, QStringLiteral("%2"), QStringLiteral("%3"));
    m.openForWriteFailed = tr("%1 could not be saved to file. File \"%2\" could not be opened in WriteOnly mode.")
                               .arg(capitalised, file_arg);
    m.writeFailed = tr("Failed to write to output file during %1 export: %2").arg(noun, file_arg);
    return m;
}

bool DescriptorBase::loadFromFile(const QString& file_path, QString* error)
{
    const Layout kind = layout();
    const QDomElement root = DescriptorFile::read(file_path, messages(kind.noun), error);
    if (root.isNull())
        return false;
    QString text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::NameElement), &text))
        m_fields.name = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::TagsElement), &text))
        m_fields.tags = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (DescriptorFile::childText(root, QLatin1String(kind.typeElement), &text))
        m_fields.type = typeOfText(kind.typeTexts, text);
    if (DescriptorFile::childText(root, QLatin1String(kind.pathElement), &text))
        m_fields.path = text;
    if (DescriptorFile::childText(root, QLatin1String(DescriptorFile::SummaryElement), &text))
        m_fields.summary = text;
    if (DescriptorFile::childCData(root, QLatin1String(DescriptorFile::DescriptionElement), &text))
        m_fields.description = text;
    readOwnFields(root);
    return true;
}

bool DescriptorBase::saveToFile(const QString& file_path, QString* error, QString* linkNote) const
{
    const Layout kind = layout();
    QList<DescriptorFile::Element> elements{
        {QLatin1String(DescriptorFile::NameElement), m_fields.name},
        {QLatin1String(DescriptorFile::TagsElement), m_fields.tags.join(QLatin1Char(';'))},
        {QLatin1String(kind.typeElement), typeText(kind.typeTexts, m_fields.type)},
        {QLatin1String(kind.pathElement), m_fields.path},
        {QLatin1String(DescriptorFile::SummaryElement), m_fields.summary}};
    elements << ownElements();
    elements.append({QLatin1String(DescriptorFile::DescriptionElement), m_fields.description, true});
    return DescriptorFile::write(file_path, QLatin1String(kind.root), elements, messages(kind.noun), error,
                                 linkNote);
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
