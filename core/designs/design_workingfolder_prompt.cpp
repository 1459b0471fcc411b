// Asking the user what to do with an existing, occupied target folder.
#include "design_workingfolderchange.h"

#include "design.h"

#include <interfaces/idesignmanager.h>

#include <corvexacore/questions.h>

#include <QDir>

namespace TervalonCore {

// A box closed without a choice leaves the change: nothing on disk is
// touched and the design keeps its folder.
WorkingFolderChange::PromptResult WorkingFolderChange::prompt()
{
    if (QDir(m_path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return PromptDecided;
    }
    return m_designFiles.isEmpty() ? promptNotEmpty() : promptWithDesignFiles();
}

WorkingFolderChange::PromptResult WorkingFolderChange::promptWithDesignFiles()
{
    if (isCommandLine()) {
        log(QStringLiteral("The target working folder directory for design %1 is not empty at path \"%2\". "
                           "Silent execution requested, will use target directory as is.")
                .arg(quotedName(), m_path),
            Logging::Logger::Info);
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return PromptDecided;
    }
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = Design::tr("Existing Design In Target Directory");
    question.text = Design::tr("The target working folder directory for design ") + quotedName()
                    + Design::tr(" contains one or more existing design file(s).<br><br>")
                    + m_designFiles.join(QStringLiteral("<br>"))
                    + Design::tr("<br><br>Please select how you want to handle this.");
    question.detailedText = Design::tr("Quick merge will use merge configuration: ")
                            + Interfaces::IDesignManager::instance()->cloneConfiguration().providerName;
    question.buttons = QMessageBox::NoButton;
    question.customButtons = QStringList{Design::tr(" Automatic Merge "), Design::tr(" Manual Merge "),
                                         Design::tr(" Empty Target Directory First "),
                                         Design::tr(" Select Different Directory ")};
    switch (Core::Questions::ask(question).customButton) {
    case 0:
        m_handling = Interfaces::IDesign::AutomaticMerge;
        return PromptDecided;
    case 1:
        m_handling = Interfaces::IDesign::ManualMerge;
        return PromptDecided;
    case 2:
        m_handling = Interfaces::IDesign::EmptyFolderFirst;
        return PromptDecided;
    case 3:
        return chooseOtherFolder();
    default:
        return PromptCancelled;
    }
}

WorkingFolderChange::PromptResult WorkingFolderChange::promptNotEmpty()
{
    if (isCommandLine()) {
        log(QStringLiteral("The target working folder directory for design %1 is not empty at path \"%2\". "
                           "Silent execution requested, will use target directory as it is.")
                .arg(quotedName(), m_path),
            Logging::Logger::Info);
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return PromptDecided;
    }
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = Design::tr("Target Directory Not Empty");
    question.text = Design::tr("The target working folder directory for design ") + quotedName()
                    + Design::tr(" is not empty.<br><br>") + m_path
                    + Design::tr("<br><br>Please select how you want to handle this.");
    question.buttons = QMessageBox::NoButton;
    question.customButtons = QStringList{Design::tr(" Use As Is "), Design::tr(" Empty Target Directory First "),
                                         Design::tr(" Select Different Directory ")};
    switch (Core::Questions::ask(question).customButton) {
    case 0:
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return PromptDecided;
    case 1:
        m_handling = Interfaces::IDesign::EmptyFolderFirst;
        return PromptDecided;
    case 2:
        return chooseOtherFolder();
    default:
        return PromptCancelled;
    }
}

// A chosen folder is examined in turn; a cancelled chooser keeps the
// requested folder and uses it as it is.
WorkingFolderChange::PromptResult WorkingFolderChange::chooseOtherFolder()
{
    const QString chosen = Core::Questions::getExistingDirectory(
        nullptr, Design::tr("Please select a new working folder path for your design:"), m_path);
    if (chosen.isEmpty()) {
        m_handling = Interfaces::IDesign::UseFolderAsIs;
        return PromptDecided;
    }
    m_path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    return PromptChoseFolder;
}

} // namespace TervalonCore
