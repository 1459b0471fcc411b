#pragma once

#include "descriptorbase.h"

namespace TervalonCore {

// Describes one tutorial (a video or a slide show) and reads and writes that
// description as a "tvt.xml" file. The path is kept as given.
class TERVALONCORE_EXPORT TutorialDescriptor : public DescriptorBase
{
    Q_OBJECT

public:
    enum TutorialType { TutorialVideo = 0, TutorialSlideshow = 1 };

    explicit TutorialDescriptor(QObject* parent = nullptr);
    TutorialDescriptor(const TutorialDescriptor& other) = default;
    ~TutorialDescriptor() override;
    TutorialDescriptor& operator=(const TutorialDescriptor& other) = default;
    bool operator==(const TutorialDescriptor& other) const;
    bool operator!=(const TutorialDescriptor& other) const { return !(*this == other); }

    QString tutorialName() const { return descriptorName(); }
    void setTutorialName(const QString& name) { setDescriptorName(name); }
    TutorialType type() const { return TutorialType(typeValue()); }
    void setType(TutorialType type) { setTypeValue(type); }

    // The name, summary, description, tags, type and location as rich text
    // entries joined by separator.
    QString printSummary(const QString& separator) const;

    static QString typeToText(TutorialType type);
    static TutorialType typeFromText(const QString& text);

protected:
    Layout layout() const override;
};

} // namespace TervalonCore
