#pragma once

#include <QObject>
#include <QStringList>

namespace TervalonCore {
namespace Interfaces {

// A handler of design command-line arguments; the design manager offers the
// arguments to each one in the object pool until one handles them.
class ICommandLineParser
{
public:
    virtual ~ICommandLineParser() = default;

    // True when the arguments were recognised and handled.
    virtual bool inspectCommandLineArguments(const QStringList& arguments) = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::ICommandLineParser, "com.Core.Interfaces.ICommandLineParser/1.0")
