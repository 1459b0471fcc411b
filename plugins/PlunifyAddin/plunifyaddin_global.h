/*
 * Exports the marked classes while the library is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PLUNIFYADDIN_LIBRARY)
#define PLUNIFYADDIN_EXPORT Q_DECL_EXPORT
#else
#define PLUNIFYADDIN_EXPORT Q_DECL_IMPORT
#endif
