#include "designcommandline.h"

#include "designmanager.h"

namespace TervalonCore {

namespace {

const char kInputOption[] = "-i";
const char kDesignSuffix[] = "tvd.xml";
const char kProjectSuffix[] = "tvp";

} // namespace

DesignCommandLine DesignCommandLine::parse(const QStringList& arguments)
{
    DesignCommandLine result;
    const int option = arguments.indexOf(QLatin1String(kInputOption));
    if (option < 0)
        return result;
    if (option + 1 >= arguments.size()) {
        result.m_request = MissingInputPath;
        return result;
    }
    result.m_path = arguments.at(option + 1);
    if (DesignManager::fileMatchesSuffixes(result.m_path, QLatin1String(kDesignSuffix)))
        result.m_request = OpenDesign;
    else if (DesignManager::fileMatchesSuffixes(result.m_path, QLatin1String(kProjectSuffix)))
        result.m_request = OpenProject;
    else
        result.m_request = OtherInput;
    return result;
}

QStringList DesignCommandLine::splitJoined(const QString& joined)
{
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace TervalonCore
