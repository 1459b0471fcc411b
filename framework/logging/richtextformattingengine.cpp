/*
 * Builds an HTML log from an opening that leaves the document open, one coloured fragment per
 * message and a closing that ends it, so the pieces form a whole document only in that order.
 */
#include "richtextformattingengine.h"

#include <QDateTime>

namespace Logging {

QString RichTextFormattingEngine::initializeString() const
{
    return QStringLiteral("<html><body>") + tr("Log started: %1")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate)) + endOfLineChar();
}

QString RichTextFormattingEngine::finalizeString() const
{
    return tr("Log ended: %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate))
           + QStringLiteral("</body></html>");
}

QString RichTextFormattingEngine::defaultColour(Logger::MessageType type)
{
    switch (type) {
    case Logger::Warning: return QStringLiteral("orange");
    case Logger::Error: return QStringLiteral("red");
    case Logger::Fatal: return QStringLiteral("purple");
    case Logger::Debug: return QStringLiteral("grey");
    case Logger::Trace: return QStringLiteral("lightgrey");
    default: return QStringLiteral("black");
    }
}

QString RichTextFormattingEngine::formatMessage(Logger::MessageType type,
                                                const QList<QVariant>& parts) const
{
    if (parts.isEmpty())
        return QString();
    // Each part is escaped before the markup is added, so a logged "a < b" shows as text while the
    // line breaks and colours added here still work.
    QString body = parts.first().toString().toHtmlEscaped();
    for (int i = 1; i < parts.size(); ++i)
        body += QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;") + parts.at(i).toString().toHtmlEscaped();
    // The hint is matched against the raw first part, before escaping, so a pattern is written for
    // the text as logged; further parts are not looked at.
    QString colour = matchingHintColour(type, parts.first().toString());
    if (colour.isEmpty())
        colour = defaultColour(type);
    QString html = QStringLiteral("<font color='%1'>").arg(colour.toHtmlEscaped()) + body
                   + QStringLiteral("</font>");
    if (type == Logger::Fatal)
        html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    return html;
}

} // namespace Logging
