#pragma once

#include <QByteArray>
#include <QString>

#include <tcl.h>

#include <cstdint>

namespace TclScripting {

// How the writes on a standard channel become the console's texts: one text
// per write that completes a line, holding its whole lines without the last
// line end. Tcl hands a long text to the channel's driver in pieces of the
// channel's buffer size, and puts on an unbuffered channel hands its text and
// its line feed over as two writes; "puts -nonewline" writes a piece of a
// line. What does not end a line waits for the write that does, so that a
// line shows whole however it was written, and is decoded as one (a
// character split between two pieces stays whole). What still waits when
// its command is done shows then, never dropped. Needs Qt Core alone: the
// shell writes its channels this way before the console exists.
class ConsoleLineJoin
{
public:
    // One piece as the driver received it on the channel. False while there
    // is no whole line to show.
    bool take(Tcl_Channel channel, const char* bytes, int count, QString* shown)
    {
        m_held.append(bytes, count);
        // A piece that filled the channel's buffer goes on in the next piece.
        if (channel != nullptr && count >= Tcl_GetChannelBufferSize(channel))
            return false;
        const qsizetype end = m_held.lastIndexOf('\n');
        if (end < 0)
            return false;
        *shown = QString::fromUtf8(m_held.constData(), end);
        m_held.remove(0, end + 1);
        return true;
    }

    // What waits of a line that no write has ended yet, or of a write whose
    // last piece filled the buffer: it shows once its command is done.
    bool takeHeld(QString* shown)
    {
        if (m_held.isEmpty())
            return false;
        // A last piece that filled the buffer may have ended its line.
        if (m_held.endsWith('\n'))
            m_held.chop(1);
        *shown = QString::fromUtf8(m_held);
        m_held.clear();
        return true;
    }

private:
    QByteArray m_held;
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
