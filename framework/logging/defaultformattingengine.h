#pragma once

#include "logging/abstractformattingengine.h"

namespace Logging {

// Plain text: one line per message, "time type: text", further parts indented
// on following lines. Used by files whose suffix names no other engine.
class CORVEXA_EXPORT DefaultFormattingEngine : public AbstractFormattingEngine
{
    Q_OBJECT

public:
    using AbstractFormattingEngine::AbstractFormattingEngine;

    QString initializeString() const override;
    QString finalizeString() const override;
    QString formatMessage(Logger::MessageType type, const QList<QVariant>& parts) const override;
    QString name() const override { return QStringLiteral("Default"); }
    QString fileExtension() const override { return QStringLiteral("log"); }
    QString endOfLineChar() const override { return QStringLiteral("\n"); }
};

} // namespace Logging
