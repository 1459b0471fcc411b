#include "linkedscriptwidget.h"

#include "abstractscriptedaction.h"
#include "scriptmanager.h"

#include <corelog.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/observer.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QFileInfo>
#include <QPointer>

namespace TervalonCore {

namespace {

enum Choice { UnlinkAndDelete = 0, JustUnlink = 1, Cancel = -1 };

Choice askUnlink(QWidget* parent, const QString& text, const QString& delete_label, const QString& unlink_label)
{
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = LinkedScriptWidget::tr("Confirm Script Unlink Request");
    question.text = text;
    question.customButtons = {delete_label, unlink_label};
    question.defaultCustomButton = JustUnlink;
    question.buttons = QMessageBox::Cancel;
    question.parent = parent;
    const Core::Answer answer = Core::Questions::ask(question);
    if (answer.customButton == UnlinkAndDelete || answer.customButton == JustUnlink)
        return Choice(answer.customButton);
    return Cancel;
}

} // namespace

LinkedScriptWidget::LinkedScriptWidget(DisplayMode display_mode, QWidget* parent, Qt::WindowFlags flags)
    : CoreGui::ObserverWidget(display_mode, parent, flags)
{
}

void LinkedScriptWidget::deleteScriptFile(const AbstractScriptedAction* action)
{
    const QString path = action->filePath();
    QString error;
    if (!Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &error))
        logError(
            QStringLiteral("Failed to delete the linked script file \"%1\": %2").arg(path, error));
}

void LinkedScriptWidget::unlinkScriptFile(const AbstractScriptedAction* action)
{
    const QString path = action->filePath();
    if (!ScriptManager::instance()->removeLinkedScriptDataFromFile(path))
        logError(QStringLiteral("Failed to remove the linked script data from script file \"%1\".")
                     .arg(path));
}

void LinkedScriptWidget::selectionDelete()
{
    const QList<QObject*> selected = selectedObjects();
    if (selected.size() != 1)
        return;
    QPointer<AbstractScriptedAction> action = qobject_cast<AbstractScriptedAction*>(selected.first());
    if (!action)
        return;

    Choice choice = JustUnlink;
    if (action->filePathExists()) {
        choice = askUnlink(nullptr,
                           tr("Are you sure you want to unlink the selected script?<br><br>") + action->filePath()
                               + tr("<br><br>If so, please select if you want to delete the script from your "
                                    "computer as well."),
                           tr(" Unlink And Delete Script "), tr(" Just Unlink Script "));
    }
    if (choice == Cancel || !action)
        return;
    setConfirmDeletes(false);
    if (choice == UnlinkAndDelete)
        deleteScriptFile(action);
    else
        unlinkScriptFile(action);
    ObserverWidget::selectionDelete();
    setConfirmDeletes(true);
}

void LinkedScriptWidget::selectionDeleteAll()
{
    Core::Observer* observer = selectionParent();
    if (!observer)
        return;
    QList<QPointer<AbstractScriptedAction>> actions;
    QString paths;
    for (QObject* subject : observer->subjectReferences()) {
        if (auto* action = qobject_cast<AbstractScriptedAction*>(subject)) {
            if (actions.size() < 10)
                paths += action->filePath() + QStringLiteral("<br>");
            actions.append(action);
        }
    }
    const int count = observer->subjectCount();
    if (count > 10)
        paths += tr("... and %1 more ...<br>").arg(count - 10);
    if (actions.isEmpty()) {
        Core::Questions::information(
            this, tr("Nothing To Remove"),
            tr("No design scripts were found to remove under node") + QStringLiteral(" \"")
                + observer->observerName() + QStringLiteral("\"."));
        return;
    }
    const Choice choice =
        askUnlink(this,
                  tr("Are you sure you want to remove these ") + QString::number(count)
                      + tr(" scripts?<br><br>%1<br><br>If so, please select if you want to delete the scripts "
                           "from your computer as well.")
                            .arg(paths),
                  tr(" Unlink And Delete Scripts "), tr(" Just Unlink Scripts "));
    if (choice == Cancel)
        return;
    setConfirmDeletes(false);
    for (const QPointer<AbstractScriptedAction>& action : std::as_const(actions)) {
        if (!action)
            continue;
        if (choice == UnlinkAndDelete)
            deleteScriptFile(action);
        else
            unlinkScriptFile(action);
    }
    ObserverWidget::selectionDeleteAll();
    setConfirmDeletes(true);
}

} // namespace TervalonCore
