#pragma once

#include "subversionaddin_global.h"

#include <logging/abstractformattingengine.h>

namespace Plugins {

// Turns messages logged while Subversion commands run into HTML: escaped and
// coloured by message type, or by the working-copy state a status line shows.
class SUBVERSIONADDIN_EXPORT FormattingEngine_Subversion : public Logging::AbstractFormattingEngine
{
    Q_OBJECT

public:
    explicit FormattingEngine_Subversion(QObject* parent = nullptr);

    QString initializeString() const override;
    QString finalizeString() const override;
    QString formatMessage(Logging::Logger::MessageType type, const QList<QVariant>& parts) const override;
    QString name() const override;
    QString fileExtension() const override { return QString(); }
    QString endOfLineChar() const override { return QStringLiteral("<br>"); }
};

} // namespace Plugins
