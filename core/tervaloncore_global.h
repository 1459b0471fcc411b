#pragma once

#include <QtCore/qglobal.h>

#if defined(TERVALONCORE_LIBRARY)
#define TERVALONCORE_EXPORT Q_DECL_EXPORT
#else
#define TERVALONCORE_EXPORT Q_DECL_IMPORT
#endif
