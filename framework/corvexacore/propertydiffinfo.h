#pragma once

#include <QMap>
#include <QString>

namespace Core {

// How the dynamic properties of two objects differ: properties only the first
// object has (added), only the second has (removed), and those both have with
// different values (changed: the second's value, ",", the first's value, i.e.
// old then new).
struct PropertyDiffInfo
{
    QMap<QString, QString> added;
    QMap<QString, QString> removed;
    QMap<QString, QString> changed;

    bool isEmpty() const { return added.isEmpty() && removed.isEmpty() && changed.isEmpty(); }
    void clear()
    {
        added.clear();
        removed.clear();
        changed.clear();
    }
};

} // namespace Core
