#pragma once

#include <QByteArray>
#include <QString>

#include <tcl.h>

#include <cstdint>

namespace TclScripting {

// How the writes on a standard channel become the console's texts. Tcl
// hands a long text to the channel's driver in pieces of the channel's
// buffer size: the pieces of one write are joined again (and decoded as one,
// so that a character split between two pieces stays whole), and a line is
// shown whole however long. On an unbuffered channel puts hands its text and
// its line feed over as two writes: the lone line feed only ends the line
// already shown. Text written without a line feed is shown all the same,
// never dropped. Needs Qt Core alone: the shell writes its channels this way
// before the console exists.
class ConsoleLineJoin
{
public:
    // One piece as the driver received it on the channel. False while there
    // is nothing to show: the piece filled the channel's buffer, so the write
    // goes on in the next piece, or it only ends the line shown before.
    bool take(Tcl_Channel channel, const char* bytes, int count, QString* shown)
    {
        m_held.append(bytes, count);
        if (channel != nullptr && count >= Tcl_GetChannelBufferSize(channel))
            return false;
        return takeHeld(shown);
    }

    // What is held of a write whose last piece filled the buffer exactly: it
    // shows with the next write, or when its command has ended.
    bool takeHeld(QString* shown)
    {
        if (m_held.isEmpty())
            return false;
        const QString text = QString::fromUtf8(m_held);
        m_held.clear();
        const bool endsOpenLine = m_lineOpen && text == QLatin1String("\n");
        m_lineOpen = !endsOpenLine && !text.endsWith(QLatin1Char('\n'));
        if (endsOpenLine)
            return false;
        *shown = text;
        return true;
    }

private:
    QByteArray m_held;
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
