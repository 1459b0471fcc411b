#pragma once

// The public headers of the Tcl scripting library in one include.
#include "commands.h"
#include "commandsmanager.h"
#include "popupcompleter.h"
#include "popuplistwidget.h"
#include "qconsole.h"
#include "qtclconsole.h"
#include "tclnotify.h"
#include "tclscriptmanager.h"
