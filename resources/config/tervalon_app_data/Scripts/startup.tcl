# Runs in the Tcl console and in trvtclsh whenever the interpreter starts.
# The session's own copy of this file is yours: add your procedures here.
