#!/bin/sh
# Starts the Tervalon Workspace Tcl shell that lies beside this script, with
# the arguments as given (for example: -s <script> -session_path <path>).
# The shell shows no window; unless told otherwise it runs on the minimal
# platform, which needs no display.
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    QT_QPA_PLATFORM=minimal
    export QT_QPA_PLATFORM
fi
exec "$here/trvtclsh" "$@"
