#pragma once

#include <QByteArray>
#include <QString>

#include <tcl.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <unistd.h>

namespace TclScripting {

// What a standard channel was handed, as text: each piece as it came (a
// "puts -nonewline", a line, a part of a long write that Tcl hands over in
// pieces of the channel's buffer size), decoded as UTF-8 with a character
// that two pieces split kept whole. Needs Qt Core alone.
class Utf8Pieces
{
public:
    QString take(const char* bytes, int count)
    {
        m_split.append(bytes, count);
        const qsizetype whole = m_split.size() - splitCharacterLength(m_split);
        const QString text = QString::fromUtf8(m_split.constData(), whole);
        m_split.remove(0, whole);
        return text;
    }

    // The start of a character no piece completed, once nothing more comes
    // (its command is done): shown as what it is rather than dropped.
    bool takeRest(QString* text)
    {
        if (m_split.isEmpty())
            return false;
        *text = QString::fromUtf8(m_split);
        m_split.clear();
        return true;
    }

private:
    // The bytes at the end that start a character the next piece completes.
    static qsizetype splitCharacterLength(const QByteArray& bytes)
    {
        for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte: look further back
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
        return 0;
    }

    QByteArray m_split;
};

namespace StandardChannel {

inline void watchNothing(ClientData, int)
{
}

// The program's own standard output or error is what a program started
// from the interpreter gets as its own (exec with "&", or ">@stdout"), as
// tclsh gives it: without it Tcl closes the descriptor in the program, and
// the first file the program opens takes its place.
inline int programDescriptor(ClientData which, int direction, ClientData* handle)
{
    if (direction != TCL_WRITABLE)
        return TCL_ERROR;
    const int descriptor = std::intptr_t(which) == TCL_STDERR ? STDERR_FILENO : STDOUT_FILENO;
    *handle = reinterpret_cast<ClientData>(std::intptr_t(descriptor));
    return TCL_OK;
}

} // namespace StandardChannel

// A channel type that stands for standard output or error: what is written
// goes to output, which answers the count written, or -1 with the errno in
// its error code when the write failed (Tcl then reports it); close is
// called when a script closes the channel, as tclsh's may be closed; a
// program started from the interpreter gets the program's own descriptor
// in its place.
inline Tcl_ChannelType standardChannelType(const char* name, Tcl_DriverOutputProc* output,
                                           Tcl_DriverCloseProc* close)
{
    Tcl_ChannelType type = {};
    type.typeName = name;
    type.version = TCL_CHANNEL_VERSION_5;
    type.closeProc = close;
    type.outputProc = output;
    // Tcl calls the watch procedure whenever interest in the channel changes.
    type.watchProc = &StandardChannel::watchNothing;
    type.getHandleProc = &StandardChannel::programDescriptor;
    return type;
}

// Makes a channel of the given type the process's standard input, output
// or error (which: TCL_STDIN, TCL_STDOUT or TCL_STDERR, also handed to the
// type as its instance data). Tcl holds it, as it holds the standard
// channels it makes itself: an interpreter gets it as its own, and closing
// it in a child interpreter lets go of the child's share alone, while
// closing it where it was registered first closes it. Its buffering is the
// given one ("line" as tclsh's input and output, "none" as its error); line
// feeds stay as they are and text is UTF-8 whatever the locale. Null when
// Tcl refused it.
inline Tcl_Channel makeStandardChannel(const Tcl_ChannelType* type, const char* name, int which,
                                       const char* buffering)
{
    // Tcl would make its own channel for a slot that was never set the
    // first time it is asked for one; an empty slot it leaves empty.
    Tcl_SetStdChannel(nullptr, which);
    Tcl_Channel channel = Tcl_CreateChannel(type, name, reinterpret_cast<ClientData>(std::intptr_t(which)),
                                            which == TCL_STDIN ? TCL_READABLE : TCL_WRITABLE);
    if (channel == nullptr)
        return nullptr;
    if (which != TCL_STDIN)
        Tcl_SetChannelOption(nullptr, channel, "-translation", "lf");
    Tcl_SetChannelOption(nullptr, channel, "-buffering", buffering);
    Tcl_SetChannelOption(nullptr, channel, "-encoding", "utf-8");
    // A channel made while its slot stands empty Tcl takes as the new one
    // itself, and holds already.
    if (Tcl_GetStdChannel(which) != channel) {
        Tcl_RegisterChannel(nullptr, channel);
        Tcl_SetStdChannel(channel, which);
    }
    return channel;
}

// Registers the standard channels made with the interpreter, once all of
// them are made: an interpreter's first channel brings it every standard
// channel Tcl has, and one Tcl was asked for before it is set would be a
// channel of Tcl's own, which stays in the interpreter beside it.
inline void registerStandardChannels(Tcl_Interp* interp, std::initializer_list<Tcl_Channel> channels)
{
    for (Tcl_Channel channel : channels) {
        if (channel != nullptr)
            Tcl_RegisterChannel(interp, channel);
    }
}

} // namespace TclScripting
