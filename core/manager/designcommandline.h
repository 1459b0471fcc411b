#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// What the workbench's command line asks of the design manager: "-i" takes
// the argument that follows it, a design file (".tvd.xml") or a project file
// (".tvp"), recognised by the whole suffix that ends the file name.
class TERVALONCORE_EXPORT DesignCommandLine
{
public:
    enum Request {
        NoRequest,        // no "-i": only the plug-ins' parsers may know the arguments
        OpenDesign,       // "-i" with a design file
        OpenProject,      // "-i" with a project file
        OtherInput,       // "-i" with a file of another kind
        MissingInputPath  // "-i" as the last argument
    };

    static DesignCommandLine parse(const QStringList& arguments);
    // The items of the joined form ("," between arguments, empty items dropped).
    static QStringList splitJoined(const QString& joined);

    Request request() const { return m_request; }
    QString path() const { return m_path; }

private:
    Request m_request = NoRequest;
    QString m_path;
};

} // namespace TervalonCore
