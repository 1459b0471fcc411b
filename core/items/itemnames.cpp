#include "itemnames.h"

#include <corvexacore/xmltext.h>

namespace TervalonCore {
namespace ItemNames {

namespace {

QString codeOf(QChar c)
{
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString unholdableReason(const QString& name)
{
    const qsizetype at = Core::XmlText::findForbiddenCharacter(name);
    if (at < 0)
        return QString();
    return QStringLiteral("holds the character U+%1, which a design file cannot hold").arg(codeOf(name.at(at)));
}

QString shown(const QString& name)
{
    if (Core::XmlText::findForbiddenCharacter(name) < 0)
        return name;
    QString text;
    text.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            text += c;
            text += name.at(++i);
        } else if (Core::XmlText::findForbiddenCharacter(QString(c)) == 0) {
            text += QStringLiteral("\\u") + codeOf(c);
        } else {
            text += c;
        }
    }
    return text;
}

QString additionRefusal(const QString& path, bool folder)
{
    const QString reason = unholdableReason(path);
    if (reason.isEmpty())
        return QString();
    if (folder)
        return QStringLiteral("Folder (") + shown(path) + QStringLiteral(") ") + reason
               + QStringLiteral(". The folder will not be added.");
    return QStringLiteral("File (") + shown(path) + QStringLiteral(") ") + reason
           + QStringLiteral(". The file will not be added.");
}

} // namespace ItemNames
} // namespace TervalonCore
