#pragma once

#include <corvexacore/corvexaprocess.h>

#include <QtGlobal>

namespace TestSupport {

// The longest a program asked to end may take to end while it stops a tool
// (or a program a command waits for): the grace a stopped tool gets before
// it is killed, then what the same program's ending with nothing under way
// takes, and as long again as its own start took up to the moment of the
// signal, each measured in the same run. A busy machine makes them all
// longer alike; an ending that waits for minutes passes none.
inline qint64 stoppingEndingBound(qint64 endingWithNothingUnderWay, qint64 started)
{
    return Core::CorvexaProcess::DefaultStopTimeoutMs + endingWithNothingUnderWay + started;
}

} // namespace TestSupport
