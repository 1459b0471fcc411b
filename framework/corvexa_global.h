#pragma once

#include <QtCore/qglobal.h>

#if defined(CORVEXA_LIBRARY)
#define CORVEXA_EXPORT Q_DECL_EXPORT
#else
#define CORVEXA_EXPORT Q_DECL_IMPORT
#endif
