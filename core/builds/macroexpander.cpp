/*
 * Stores named macros in a list and replaces their "%{NAME}" references in a string. Registration
 * refuses duplicates, so a lookup has at most one answer; expansion asks that lookup first and the
 * process environment second.
 */
#include "macroexpander.h"

#include <QtGlobal>

namespace TervalonCore {

MacroExpander::MacroExpander(QObject* parent)
    : QObject(parent)
{
}

MacroExpander::~MacroExpander() = default;

bool MacroExpander::addMacro(const QString& name, const QString& value, const QString& description)
{
    if (findMacro(name))
        return false;
    m_macros.append({name, value, description});
    return true;
}

// The pointer leads into m_macros and holds only until the next addMacro, which may move the
// elements.
const MacroExpander::Macro* MacroExpander::findMacro(const QString& name) const
{
    for (const Macro& macro : m_macros) {
        if (macro.name == name)
            return &macro;
    }
    return nullptr;
}

QString MacroExpander::expandMacrosInExpression(const QString& expression) const
{
    if (expression.isEmpty())
        return expression;
    QString result;
    result.reserve(expression.size());
    int pos = 0;
    while (pos < expression.size()) {
        const int start = expression.indexOf(QLatin1String("%{"), pos);
        if (start < 0) {
            result += expression.mid(pos);
            break;
        }
        result += expression.mid(pos, start - pos);
        const int end = expression.indexOf(QLatin1Char('}'), start + 2);
        if (end < 0) {
            // Without a closing brace the rest is copied as it stands.
            result += expression.mid(start);
            break;
        }
        // In "x%{A}y" start is 1 and end is 4, so the name is the single character at 3 and a
        // successful expansion resumes at 5.
        const QString name = expression.mid(start + 2, end - start - 2);
        if (const Macro* macro = findMacro(name)) {
            result += macro->value;
            pos = end + 1;
        } else if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            result += qEnvironmentVariable(name.toLocal8Bit().constData());
            pos = end + 1;
        } else {
            // Keep the "%{" and go on scanning right behind it.
            result += QLatin1String("%{");
            // In "%{a%{B}" the first name read is "a%{B"; resuming at 2 still lets the inner
            // "%{B}" be found.
            pos = start + 2;
        }
    }
    return result;
}

} // namespace TervalonCore
