#pragma once

#include <QString>

#include <tcl.h>

#include <cstdint>

namespace TclScripting {

// How the writes on a standard channel become the console's lines. On an
// unbuffered channel puts hands its text and its line feed over as two
// writes: the lone line feed only ends the line already shown. Text written
// without a line feed is shown all the same, never dropped. Needs Qt Core
// alone: the shell writes its channels this way before the console exists.
class ConsoleLineJoin
{
public:
    // False for the line feed that only ends the line shown before.
    bool shows(const QString& text)
    {
        const bool endsOpenLine = m_lineOpen && text == QLatin1String("\n");
        m_lineOpen = !endsOpenLine && !text.endsWith(QLatin1Char('\n'));
        return !endsOpenLine;
    }

private:
    bool m_lineOpen = false;
};

// Makes a channel of the given type the interpreter's standard output or
// error (which: TCL_STDOUT or TCL_STDERR, also handed to the type as its
// instance data): unbuffered, line feeds as they are, text decoded as UTF-8
// whatever the locale. Null when Tcl refused it.
inline Tcl_Channel installStandardChannel(Tcl_Interp* interp, const Tcl_ChannelType* type, const char* name,
                                          int which)
{
    Tcl_Channel channel =
        Tcl_CreateChannel(type, name, reinterpret_cast<ClientData>(std::intptr_t(which)), TCL_WRITABLE);
    if (channel == nullptr)
        return nullptr;
    Tcl_SetChannelOption(nullptr, channel, "-translation", "lf");
    Tcl_SetChannelOption(nullptr, channel, "-buffering", "none");
    Tcl_SetChannelOption(nullptr, channel, "-encoding", "utf-8");
    Tcl_RegisterChannel(interp, channel);
    Tcl_SetStdChannel(channel, which);
    return channel;
}

} // namespace TclScripting
