#pragma once

#include <QtTest>

// The current data row's value of a column, as an expression where QFETCH
// would declare a variable.
#define FETCHED(Type, name) (*static_cast<Type*>(QTest::qData(#name, ::qMetaTypeId<Type>())))
