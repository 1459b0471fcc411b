#pragma once

#include <QtCore/qglobal.h>

#if defined(XILINXADDIN_LIBRARY)
#define XILINXADDIN_EXPORT Q_DECL_EXPORT
#else
#define XILINXADDIN_EXPORT Q_DECL_IMPORT
#endif
