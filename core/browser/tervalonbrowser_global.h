#pragma once

#include <QtCore/qglobal.h>

#if defined(TERVALONBROWSER_LIBRARY)
#define TERVALONBROWSER_EXPORT Q_DECL_EXPORT
#else
#define TERVALONBROWSER_EXPORT Q_DECL_IMPORT
#endif
