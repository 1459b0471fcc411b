// The design manager's part of the workbench's command line: opening the
// design or project given with "-i", else offering the arguments to the
// command-line parsers that plug-ins publish.

#include "designcommandline.h"
#include "designmanager.h"

#include <corelog.h>
#include <interfaces/icommandlineparser.h>
#include <interfaces/idesign.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <manager/designmanagerhelpers.h>
#include <projectmanagement/projectmanager.h>

#include <QFileInfo>

namespace TervalonCore {

namespace {

// A joined string is first split into a list, and the parsed list then decides between a design
// read through addDesignFromFile, a project handed to the project manager, and a round of the
// plug-in parsers. The first two return their own result, so a design or project that fails to
// open is not offered to the parsers afterwards. Parsers once found stay in m_commandLineParsers
// for later calls, and the first one that accepts the arguments ends the round.
const char kCommandLineParserId[] = "com.Core.Interfaces.ICommandLineParser/1.0";
// All design items, and the options of every design opened on the user's behalf.

// Opening a design while a project is open adds it to the project: the user
// confirms that first.
bool confirmImportIntoProject(const QString& file_path)
{
    const QString title = QStringLiteral("Importing Design: ") + QFileInfo(file_path).fileName();
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = title;
    question.text = title;
    question.informativeText = QStringLiteral("The design will be opened in the current project.");
    question.customButtons = QStringList{QStringLiteral("&Import")};
    question.buttons = QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    // Index 0 is "&Import", the only entry in customButtons; any other answer counts as a refusal.
    return Core::Questions::ask(question).customButton == 0;
}

} // namespace

bool DesignManager::addDesignFromArguments(const QString& arguments, bool auto_switch_to_design_mode)
{
    return addDesignFromArguments(DesignCommandLine::splitJoined(arguments), auto_switch_to_design_mode);
}

bool DesignManager::addDesignFromArguments(const QStringList& arguments, bool auto_switch_to_design_mode)
{
    const DesignCommandLine command = DesignCommandLine::parse(arguments);
    switch (command.request()) {
    case DesignCommandLine::OpenDesign:
        return openDesignFromArguments(command.path(), auto_switch_to_design_mode);
    case DesignCommandLine::OpenProject:
        log(Logging::Logger::Info, QStringLiteral("Launching with project: ") + command.path());
        return ProjectManagement::ProjectManager::instance()->openProject(command.path());
    // An "-i" without a path is only logged: the break leads on to the parsers, which may still
    // accept the arguments.
    case DesignCommandLine::MissingInputPath:
        log(Logging::Logger::Warning,
            QStringLiteral("The option \"-i\" needs the path of a design or project file after it."));
        break;
    case DesignCommandLine::NoRequest:
    case DesignCommandLine::OtherInput:
        break;
    }
    return offerToCommandLineParsers(arguments, auto_switch_to_design_mode);
}

bool DesignManager::openDesignFromArguments(const QString& file_path, bool auto_switch_to_design_mode)
{
    log(Logging::Logger::Info, QStringLiteral("Launching with input design: ") + file_path);
    // isFile() is false for a folder as well as for a missing path. Checking before the question
    // spares the user confirming an import that cannot happen.
    if (!QFileInfo(file_path).isFile()) {
        log(Logging::Logger::Error, QStringLiteral("The design file given on the command line does not exist: ")
                                        + file_path);
        return false;
    }
    if (ProjectManagement::ProjectManager::instance()->currentProject() && !confirmImportIntoProject(file_path))
        return false;
    return addDesignFromFile(file_path, QString(), AllDesignItems,
               Interfaces::IDesignParser::DefaultOpenOptions, nullptr, auto_switch_to_design_mode)
        != nullptr;
}

bool DesignManager::offerToCommandLineParsers(const QStringList& arguments, bool auto_switch_to_design_mode)
{
    // A QPointer turns null when its object is destroyed, so this drops parsers that are gone. The
    // pool is searched again only once none is left: with one of two parsers destroyed, the other
    // is used without a new search.
    m_commandLineParsers.removeAll(QPointer<QObject>());
    if (m_commandLineParsers.isEmpty()) {
        const QList<QObject*> objects =
            Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QLatin1String(kCommandLineParserId));
        for (QObject* object : objects) {
            if (qobject_cast<Interfaces::ICommandLineParser*>(object))
                m_commandLineParsers.append(object);
        }
    }
    for (const QPointer<QObject>& object : std::as_const(m_commandLineParsers)) {
        // The list guards QObjects because QPointer cannot hold a plain interface, hence the cast
        // at each use. The null check also covers a parser destroyed while an earlier one was
        // inspecting the arguments.
        auto* parser = qobject_cast<Interfaces::ICommandLineParser*>(object.data());
        if (!parser || !parser->inspectCommandLineArguments(arguments))
            continue;
        // The switch is requested only after a parser has accepted, so refused arguments leave the
        // mode alone.
        if (auto_switch_to_design_mode)
            emit designsModeSwitchRequested();
        return true;
    }
    return false;
}

} // namespace TervalonCore
