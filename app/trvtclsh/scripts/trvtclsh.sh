#!/bin/sh
# Starts the Tervalon Workspace Tcl shell that lies beside this script, with
# the arguments as given (for example: -s <script> -session_path <path>).
# Without a display the shell runs on the offscreen platform.
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    QT_QPA_PLATFORM=offscreen
    export QT_QPA_PLATFORM
fi
exec "$here/trvtclsh" "$@"
