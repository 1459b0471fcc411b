#pragma once

namespace TclScripting {

// The commands a session's command set puts on its interpreter before any
// plug-in loads: "help", the console's own and the application's commands.
// Plain names, for a program that lists them before it loads the command
// set (the shell, whose session starts with the first of them that runs).
inline constexpr const char* sessionCommandNames[] = {
    "help",   "history", "set_prompt", "save_script", "log",        "logp",      "overview",
    "project", "designs", "design",    "files",       "sfile",      "folders",   "sfolder",
    "properties", "sproperty", "builds", "build",     "quit",       "exit"};

} // namespace TclScripting
