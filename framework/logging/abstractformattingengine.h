#pragma once

#include "corvexa_global.h"
#include "logging/logger.h"

#include <QObject>
#include <QRegularExpression>

namespace Logging {

// A colour given to messages of some types whose text matches a pattern.
struct CORVEXA_EXPORT CustomFormattingHint
{
    CustomFormattingHint() = default;
    CustomFormattingHint(const QString& colour, const QRegularExpression& pattern,
                         Logger::MessageTypeFlags types)
        : colour(colour), pattern(pattern), messageTypes(types) {}
    bool isValid() const { return pattern.isValid() && !pattern.pattern().isEmpty(); }

    QString colour;
    QRegularExpression pattern;
    Logger::MessageTypeFlags messageTypes = Logger::AllLogLevels;
};

// Turns a logged message (a type and its parts) into the text an engine
// writes; also gives the text a log begins and ends with.
class CORVEXA_EXPORT AbstractFormattingEngine : public QObject
{
    Q_OBJECT

public:
    explicit AbstractFormattingEngine(QObject* parent = nullptr);

    virtual QString initializeString() const = 0;
    virtual QString finalizeString() const = 0;
    virtual QString formatMessage(Logger::MessageType type, const QList<QVariant>& parts) const = 0;
    virtual QString name() const = 0;
    virtual QString fileExtension() const = 0;
    virtual QString endOfLineChar() const = 0;

    // Hints are tried in the order added; invalid patterns are refused.
    bool addCustomFormattingHint(const CustomFormattingHint& hint);
    QList<CustomFormattingHint> customFormattingHints() const { return m_hints; }
    void clearCustomFormattingHints() { m_hints.clear(); }
    // The colour of the first hint that takes the type and matches the whole
    // text, or an empty string.
    QString matchingHintColour(Logger::MessageType type, const QString& text) const;

private:
    QList<CustomFormattingHint> m_hints;
};

} // namespace Logging
