#include "formattingengine_subversion.h"

#include <QDateTime>

namespace Plugins {

namespace {

QString escaped(const QVariant& part)
{
    QString text = part.toString();
    text.replace(QLatin1Char('<'), QStringLiteral("&#60;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&#62;"));
    return text;
}

} // namespace

FormattingEngine_Subversion::FormattingEngine_Subversion(QObject* parent)
    : Logging::AbstractFormattingEngine(parent)
{
    setObjectName(QStringLiteral("Subversion Formatting Engine"));
}

QString FormattingEngine_Subversion::initializeString() const
{
    return tr("Subversion Log:<br>Date: %1<br>").arg(QDateTime::currentDateTime().toString(Qt::TextDate));
}

QString FormattingEngine_Subversion::finalizeString() const
{
    return tr("<br>End of Subversion session log.<br>%1").arg(QDateTime::currentDateTime().toString(Qt::TextDate));
}

QString FormattingEngine_Subversion::name() const
{
    return QStringLiteral("Subversion Formatting Engine");
}

QString FormattingEngine_Subversion::formatMessage(Logging::Logger::MessageType type,
                                                   const QList<QVariant>& parts) const
{
    if (parts.isEmpty())
        return QString();
    QString result = escaped(parts.first());
    for (int i = 1; i < parts.size(); ++i)
        result += QStringLiteral("<br>") + QString(12, QLatin1Char(' ')) + escaped(parts.at(i));
    result += QStringLiteral("</font>");

    const QString hintColour = matchingHintColour(type, parts.first().toString());
    const auto opening = [&hintColour](const char* fallback) {
        return QStringLiteral("<font color='%1'>")
            .arg(hintColour.isEmpty() ? QString::fromLatin1(fallback) : hintColour);
    };
    switch (type) {
    case Logging::Logger::Info: return opening("black") + result;
    case Logging::Logger::Warning: return opening("orange") + result;
    case Logging::Logger::Error: return opening("red") + result;
    case Logging::Logger::Fatal: return opening("purple") + result + QStringLiteral("</b>");
    case Logging::Logger::Debug: return opening("grey") + result;
    case Logging::Logger::Trace: return opening("lightgrey") + result;
    default: break;
    }
    return result;
}

} // namespace Plugins
