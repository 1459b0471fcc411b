#pragma once

#include "../tervaloncore_global.h"

#include "descriptorfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace TervalonCore {

// What an archived design and a tutorial describe alike: a name, tags, a
// type, a path kept as given, a summary and a description, read from and
// written to a descriptor file through DescriptorFile. A kind of descriptor
// names its elements, its type texts and itself in a Layout and adds its own
// fields through readOwnFields() and ownElements().
class TERVALONCORE_EXPORT DescriptorBase : public QObject
{
    Q_OBJECT

public:
    QStringList tags() const { return m_fields.tags; }
    void setTags(const QStringList& tags) { m_fields.tags = tags; }
    QString path() const { return m_fields.path; }
    void setPath(const QString& path) { m_fields.path = path; }
    QString summary() const { return m_fields.summary; }
    void setSummary(const QString& summary) { m_fields.summary = summary; }
    QString description() const { return m_fields.description; }
    void setDescription(const QString& description) { m_fields.description = description; }

    // Fields whose element is missing keep their values; a failed load
    // changes nothing. Errors are logged whether or not error is given.
    bool loadFromFile(const QString& file_path, QString* error = nullptr);
    // A failed save leaves an existing file as it was.
    // A descriptor is written beside the archive it describes: a symbolic
    // link standing there is replaced, never written through, and linkNote
    // then names it.
    bool saveToFile(const QString& file_path, QString* error = nullptr, QString* linkNote = nullptr) const;

    // The element names, type texts and name of one kind of descriptor file.
    struct Layout
    {
        const char* root;
        const char* typeElement;
        const char* pathElement;
        // The file's texts of the kind's types, by type value; any other text
        // reads as the first type.
        QStringList typeTexts;
        // What the messages call a file of this kind, in lower case
        // ("tutorial descriptor").
        QString noun;
    };

protected:
    explicit DescriptorBase(QObject* parent = nullptr);
    // Same parent as other, own copy of its values.
    DescriptorBase(const DescriptorBase& other);
    DescriptorBase& operator=(const DescriptorBase& other);
    ~DescriptorBase() override;
    bool sameFields(const DescriptorBase& other) const;

    virtual Layout layout() const = 0;
    // Reads the kind's own fields whose elements root holds.
    virtual void readOwnFields(const QDomElement& root);
    // The kind's own elements, written after the summary.
    virtual QList<DescriptorFile::Element> ownElements() const;

    QString descriptorName() const { return m_fields.name; }
    void setDescriptorName(const QString& name) { m_fields.name = name; }
    int typeValue() const { return m_fields.type; }
    void setTypeValue(int type) { m_fields.type = type; }

    static QString typeText(const QStringList& type_texts, int type);
    static int typeOfText(const QStringList& type_texts, const QString& text);

    // Name, summary and description, then before_tags, the tags, after_tags
    // and the location, as rich text entries joined by separator.
    QString summaryText(const QString& separator, const QStringList& before_tags,
                        const QStringList& after_tags) const;

private:
    static DescriptorFile::Messages messages(const QString& noun);

    struct Fields
    {
        QString name;
        QStringList tags;
        int type = 0;
        QString path;
        QString summary;
        QString description;

        bool operator==(const Fields& other) const
        {
            return name == other.name && tags == other.tags && type == other.type && path == other.path
                && summary == other.summary && description == other.description;
        }
    };
    Fields m_fields;
};

} // namespace TervalonCore
