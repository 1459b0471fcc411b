#pragma once

#include <QtCore/qglobal.h>

#if defined(TCLSCRIPTINGBASE_LIBRARY)
#define TCLSCRIPTING_EXPORT Q_DECL_EXPORT
#else
#define TCLSCRIPTING_EXPORT Q_DECL_IMPORT
#endif
