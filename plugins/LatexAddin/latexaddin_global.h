#pragma once

#include <QtGlobal>

// The LaTeX plug-in's classes live in a static library that the plug-in
// module and its tests link alike: nothing is exported.
#define LATEXADDIN_EXPORT
