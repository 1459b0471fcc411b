#pragma once

#include <QString>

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

} // namespace TclScripting
