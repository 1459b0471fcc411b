#pragma once

#include "../tervaloncore_global.h"

#include <corvexacore/corvexacategory.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace TervalonCore {

struct ArchivedDesignDescriptorData;

// Describes one archived design offered as a design example or template, and
// reads and writes that description as a "tva.xml" file beside the archive.
// The path is kept as given: the descriptor never interprets it.
class TERVALONCORE_EXPORT ArchivedDesignDescriptor : public QObject
{
    Q_OBJECT

public:
    enum ArchiveType { ArchiveNormal = 0, ArchiveExample = 1, ArchiveTemplate = 2 };

    explicit ArchivedDesignDescriptor(QObject* parent = nullptr);
    // Same parent as other, own copy of its values.
    ArchivedDesignDescriptor(const ArchivedDesignDescriptor& other);
    ~ArchivedDesignDescriptor() override;
    ArchivedDesignDescriptor& operator=(const ArchivedDesignDescriptor& other);
    bool operator==(const ArchivedDesignDescriptor& other) const;
    bool operator!=(const ArchivedDesignDescriptor& other) const { return !(*this == other); }

    QString archiveName() const;
    void setArchiveName(const QString& name);
    QString version() const;
    void setVersion(const QString& version);
    Core::CorvexaCategory category() const;
    void setCategory(const Core::CorvexaCategory& category);
    QStringList tags() const;
    void setTags(const QStringList& tags);
    ArchiveType type() const;
    void setType(ArchiveType type);
    QString path() const;
    void setPath(const QString& path);
    QString summary() const;
    void setSummary(const QString& summary);
    QString description() const;
    void setDescription(const QString& description);

    // The name, summary, description, version, tags and location as rich
    // text entries joined by separator ("<br>" gives one line each).
    QString printSummary(const QString& separator) const;

    // Fields whose element is missing keep their values; a failed load
    // changes nothing. Errors are logged whether or not error is given.
    bool loadFromFile(const QString& file_path, QString* error = nullptr);
    // A failed save leaves an existing file as it was.
    bool saveToFile(const QString& file_path, QString* error = nullptr) const;

    static QString typeToText(ArchiveType type);
    static ArchiveType typeFromText(const QString& text);

private:
    std::unique_ptr<ArchivedDesignDescriptorData> d;
};

} // namespace TervalonCore
