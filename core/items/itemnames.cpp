#include "itemnames.h"

#include <corvexacore/xmltext.h>

namespace TervalonCore {
namespace ItemNames {

QString unholdableReason(const QString& name)
{
    const qsizetype at = Core::XmlText::findForbiddenCharacter(name);
    if (at < 0)
        return QString();
    return QStringLiteral("holds the character U+%1, which a design file cannot hold")
        .arg(Core::XmlText::codePoint(name.at(at)));
}

QString shown(const QString& name)
{
    qsizetype at = Core::XmlText::findForbiddenCharacter(name);
    if (at < 0)
        return name;
    QString text;
    text.reserve(name.size() + 8);
    QStringView rest(name);
    for (; at >= 0; at = Core::XmlText::findForbiddenCharacter(rest)) {
        text += rest.left(at);
        text += QStringLiteral("\\u") + Core::XmlText::codePoint(rest.at(at));
        rest = rest.mid(at + 1);
    }
    text += rest;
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
