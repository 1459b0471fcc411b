#pragma once

#include "tervaloncore_global.h"

#include <QList>
#include <QObject>
#include <QString>

namespace TervalonCore {

// Expands "%{NAME}" macros in path patterns and command lines from a
// list of registered macros, falling back to the environment.
class TERVALONCORE_EXPORT MacroExpander : public QObject
{
    Q_OBJECT

public:
    struct Macro
    {
        QString name;
        QString value;
        QString description;
    };

    explicit MacroExpander(QObject* parent = nullptr);
    ~MacroExpander() override;

    // False (and nothing changes) when a macro of that name is registered.
    bool addMacro(const QString& name, const QString& value, const QString& description);
    QList<Macro> macros() const { return m_macros; }

    // One left-to-right pass: inserted values are not expanded again; an
    // unknown macro that is no environment variable stays as written.
    QString expandMacrosInExpression(const QString& expression) const;

private:
    const Macro* findMacro(const QString& name) const;

    QList<Macro> m_macros;
};

} // namespace TervalonCore
