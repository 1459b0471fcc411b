#pragma once

#include <testsupport/loopbackhttpserver.h>

// The Jenkins server of a test, answering what the test scripted.
using Server = TestSupport::LoopbackHttpServer;
