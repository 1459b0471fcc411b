#pragma once

#include "descriptorbase.h"

#include <corvexacore/corvexacategory.h>

namespace TervalonCore {

// Describes one archived design offered as a design example or template, and
// reads and writes that description as a "tva.xml" file beside the archive.
// The path is kept as given: the descriptor never interprets it.
class TERVALONCORE_EXPORT ArchivedDesignDescriptor : public DescriptorBase
{
    Q_OBJECT

public:
    enum ArchiveType { ArchiveNormal = 0, ArchiveExample = 1, ArchiveTemplate = 2 };

    explicit ArchivedDesignDescriptor(QObject* parent = nullptr);
    // Same parent as other, own copy of its values.
    ArchivedDesignDescriptor(const ArchivedDesignDescriptor& other) = default;
    ~ArchivedDesignDescriptor() override;
    ArchivedDesignDescriptor& operator=(const ArchivedDesignDescriptor& other) = default;
    bool operator==(const ArchivedDesignDescriptor& other) const;
    bool operator!=(const ArchivedDesignDescriptor& other) const { return !(*this == other); }

    QString archiveName() const { return descriptorName(); }
    void setArchiveName(const QString& name) { setDescriptorName(name); }
    QString version() const { return m_version; }
    void setVersion(const QString& version) { m_version = version; }
    Core::CorvexaCategory category() const { return m_category; }
    void setCategory(const Core::CorvexaCategory& category) { m_category = category; }
    ArchiveType type() const { return ArchiveType(typeValue()); }
    void setType(ArchiveType type) { setTypeValue(type); }

    // The name, summary, description, version, tags and location as rich
    // text entries joined by separator ("<br>" gives one line each).
    QString printSummary(const QString& separator) const;

    static QString typeToText(ArchiveType type);
    static ArchiveType typeFromText(const QString& text);

protected:
    Layout layout() const override;
    void readOwnFields(const QDomElement& root) override;
    QList<DescriptorFile::Element> ownElements() const override;

private:
    QString m_version;
    Core::CorvexaCategory m_category{QString()};
};

} // namespace TervalonCore
