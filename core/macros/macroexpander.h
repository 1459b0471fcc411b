#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace TervalonCore {

// A named text macro: "%{" name "}" in a text stands for its value.
struct Macro
{
    QString name;
    QString description;
    QString value;
};

// Expands "%{NAME}" references in path patterns and command lines from a
// list of registered macros, falling back to the environment.
class TERVALONCORE_EXPORT MacroExpander : public QObject
{
    Q_OBJECT

public:
    explicit MacroExpander(QObject* parent = nullptr);
    MacroExpander(const MacroExpander& other);
    ~MacroExpander() override;

    // False (and nothing changes) when a macro of that name is registered.
    bool addMacro(const QString& name, const QString& value, const QString& description = QString());
    bool addMacro(const Macro& macro);
    bool removeMacro(const QString& name);
    void setMacroValue(const QString& name, const QString& value);
    void clear();
    QList<Macro> allMacros() const { return m_macros; }
    QList<Macro> macros() const { return m_macros; }
    QStringList allMacroNames() const;
    // Accepts the name alone or written as a reference, "%{NAME}".
    bool contains(QString name) const;
    QString macroDescription(const QString& name) const;
    bool findMacroInExpression(const QString& expression, const QString& name,
                               Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    virtual QString expandMacro(const QString& name) const;
    virtual QString expandEnvMacro(const QString& name) const;
    bool containsEnvMacro(QString name) const;
    bool resolveMacro(const QString& name, QString* value) const;

    // The length of the next resolvable reference at or after *position (its
    // start then in *position, its replacement in *value), or 0.
    int findMacro(const QString& expression, int* position, QString* value) const;
    // One left-to-right pass: inserted values are not expanded again; an
    // unknown macro that is no environment variable stays as written.
    void expandMacrosInExpression(QString* expression) const;
    QString expandMacrosInExpression(const QString& expression) const;

private:
    const Macro* macroNamed(const QString& name) const;

    QList<Macro> m_macros;
};

} // namespace TervalonCore
