#pragma once

#include <QtCore/qglobal.h>

#if defined(BUILDBASE_LIBRARY)
#define BUILDBASE_EXPORT Q_DECL_EXPORT
#else
#define BUILDBASE_EXPORT Q_DECL_IMPORT
#endif
