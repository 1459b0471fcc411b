#include "macroexpander.h"

#include <QtGlobal>

namespace TervalonCore {

namespace {
const QString kNotFound = QStringLiteral("%{macroNotFound}");
}

MacroExpander::MacroExpander(QObject* parent)
    : QObject(parent)
{
}

MacroExpander::MacroExpander(const MacroExpander& other)
    : QObject(other.parent())
    , m_macros(other.m_macros)
{
}

MacroExpander::~MacroExpander() = default;

const Macro* MacroExpander::macroNamed(const QString& name) const
{
    for (const Macro& macro : m_macros) {
        if (macro.name == name)
            return &macro;
    }
    return nullptr;
}

bool MacroExpander::addMacro(const QString& name, const QString& value, const QString& description)
{
    return addMacro(Macro{name, description, value});
}

bool MacroExpander::addMacro(const Macro& macro)
{
    if (contains(macro.name))
        return false;
    m_macros.append(macro);
    return true;
}

bool MacroExpander::removeMacro(const QString& name)
{
    for (int i = 0; i < m_macros.size(); ++i) {
        if (m_macros.at(i).name == name) {
            m_macros.removeAt(i);
            return true;
        }
    }
    return false;
}

void MacroExpander::setMacroValue(const QString& name, const QString& value)
{
    for (Macro& macro : m_macros) {
        if (macro.name == name) {
            macro.value = value;
            return;
        }
    }
}

void MacroExpander::clear()
{
    m_macros.clear();
}

QStringList MacroExpander::allMacroNames() const
{
    QStringList names;
    for (const Macro& macro : m_macros)
        names.append(macro.name);
    return names;
}

bool MacroExpander::contains(QString name) const
{
    if (name.startsWith(QLatin1String("%{"))) {
        name.remove(0, 2);
        name.chop(1);
    }
    return macroNamed(name) != nullptr;
}

QString MacroExpander::macroDescription(const QString& name) const
{
    if (const Macro* macro = macroNamed(name))
        return macro->description;
    return QStringLiteral("Macro description not found for macro: ") + name;
}

bool MacroExpander::findMacroInExpression(const QString& expression, const QString& name,
                                          Qt::CaseSensitivity cs) const
{
    return expression.contains(QStringLiteral("%{") + name + QLatin1Char('}'), cs);
}

QString MacroExpander::expandMacro(const QString& name) const
{
    if (const Macro* macro = macroNamed(name))
        return macro->value;
    return kNotFound;
}

QString MacroExpander::expandEnvMacro(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return kNotFound;
    return QString::fromLatin1(qgetenv(key.constData()));
}

bool MacroExpander::containsEnvMacro(QString name) const
{
    return !name.isEmpty() && qEnvironmentVariableIsSet(name.toUtf8().constData());
}

bool MacroExpander::resolveMacro(const QString& name, QString* value) const
{
    // A reference names its macro exactly: the "%{...}" shorthand that
    // contains() accepts would let a candidate such as "%{A" stand for a
    // macro called A and then fail to expand.
    if (macroNamed(name)) {
        *value = expandMacro(name);
        return true;
    }
    if (containsEnvMacro(name)) {
        *value = expandEnvMacro(name);
        return true;
    }
    return false;
}

int MacroExpander::findMacro(const QString& expression, int* position, QString* value) const
{
    int start = *position;
    while (true) {
        const int opening = expression.indexOf(QLatin1String("%{"), start);
        if (opening < 0)
            return 0;
        start = opening + 2;
        const int closing = expression.indexOf(QLatin1Char('}'), start);
        if (closing < 0)
            return 0;
        const QString name = expression.mid(start, closing - start);
        if (resolveMacro(name, value)) {
            *position = opening;
            return closing - opening + 1;
        }
    }
}

void MacroExpander::expandMacrosInExpression(QString* expression) const
{
    if (!expression || expression->isEmpty())
        return;
    int position = 0;
    QString value;
    while (const int length = findMacro(*expression, &position, &value)) {
        expression->replace(position, length, value);
        position += int(value.size());
    }
}

QString MacroExpander::expandMacrosInExpression(const QString& expression) const
{
    QString copy = expression;
    expandMacrosInExpression(&copy);
    return copy;
}

} // namespace TervalonCore
