#pragma once

#include "../tervaloncore_global.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace TervalonCore {

struct TutorialDescriptorData;

// Describes one tutorial (a video or a slide show) and reads and writes that
// description as a "tvt.xml" file. The path is kept as given.
class TERVALONCORE_EXPORT TutorialDescriptor : public QObject
{
    Q_OBJECT

public:
    enum TutorialType { TutorialVideo = 0, TutorialSlideshow = 1 };

    explicit TutorialDescriptor(QObject* parent = nullptr);
    // Same parent as other, own copy of its values.
    TutorialDescriptor(const TutorialDescriptor& other);
    ~TutorialDescriptor() override;
    TutorialDescriptor& operator=(const TutorialDescriptor& other);
    bool operator==(const TutorialDescriptor& other) const;
    bool operator!=(const TutorialDescriptor& other) const { return !(*this == other); }

    QString tutorialName() const;
    void setTutorialName(const QString& name);
    QStringList tags() const;
    void setTags(const QStringList& tags);
    TutorialType type() const;
    void setType(TutorialType type);
    QString path() const;
    void setPath(const QString& path);
    QString summary() const;
    void setSummary(const QString& summary);
    QString description() const;
    void setDescription(const QString& description);

    // The name, summary, description, tags, type and location as rich text
    // entries joined by separator.
    QString printSummary(const QString& separator) const;

    // As for ArchivedDesignDescriptor.
    bool loadFromFile(const QString& file_path, QString* error = nullptr);
    bool saveToFile(const QString& file_path, QString* error = nullptr) const;

    static QString typeToText(TutorialType type);
    static TutorialType typeFromText(const QString& text);

private:
    std::unique_ptr<TutorialDescriptorData> d;
};

} // namespace TervalonCore
