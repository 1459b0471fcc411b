#pragma once

#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QObject>
#include <QStringList>

// Reading the windows of the Ostrel tools in the tests.
namespace OstrelTests {

// The child of window named name; a missing one ends the test program.
template<typename T>
T* w(QObject* window, const char* name)
{
    return TestSupport::child<T>(window, name);
}

// The entries a combo box offers, top to bottom.
inline QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace OstrelTests
