#pragma once

#include "logging/abstractformattingengine.h"

namespace Logging {

// HTML for log windows and .html files: each message in the colour of its
// type, or of the first custom hint it matches; text is escaped.
class CORVEXA_EXPORT RichTextFormattingEngine : public AbstractFormattingEngine
{
    Q_OBJECT

public:
    using AbstractFormattingEngine::AbstractFormattingEngine;

    QString initializeString() const override;
    QString finalizeString() const override;
    QString formatMessage(Logger::MessageType type, const QList<QVariant>& parts) const override;
    QString name() const override { return QStringLiteral("Rich Text"); }
    QString fileExtension() const override { return QStringLiteral("html"); }
    QString endOfLineChar() const override { return QStringLiteral("<br>\n"); }

    static QString defaultColour(Logger::MessageType type);
};

} // namespace Logging
