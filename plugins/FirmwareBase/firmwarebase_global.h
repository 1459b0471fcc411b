/*
 * Switches the export macro between exporting and importing symbols, depending on whether the
 * library itself is being built.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(FIRMWAREBASE_LIBRARY)
#define FIRMWAREBASE_EXPORT Q_DECL_EXPORT
#else
#define FIRMWAREBASE_EXPORT Q_DECL_IMPORT
#endif
