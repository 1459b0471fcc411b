#include "standarddesignviewextensions.h"

#include "commonparserslog.h"
#include "standarddesignviewextensionsdata.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <versioning/difftool.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/removalcycle.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProcess>
#include <QSettings>

using TervalonCore::DesignFile;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

namespace Plugins {

namespace {

const char kMainDesignWidget[] = "MainDesignWidget";
const char kDesignItemsToolBar[] = "Design Items";
const int kSummaryLength = 5;
// At most this many failures named in one message.
const int kNamedAtMost = 20;

// Every file of the design, active or not, on all levels.
QList<DesignFile*> allFiles(IDesign* design)
{
    return design->designFiles(QString(), false, true);
}

} // namespace

QList<QAction*> StandardDesignViewExtensions::toolBarActions(const QString& toolBarName,
    QString* groupName, TervalonCore::DesignIdParameters parameters,
    const QString& designWidgetName)
{
    Q_UNUSED(parameters)
    if (designWidgetName != QLatin1String(kMainDesignWidget)
        || toolBarName != QLatin1String(kDesignItemsToolBar))
        return QList<QAction*>();

    QList<QAction*> actions;
    if (!d->actionDiffFiles) {
        d->actionDiffFiles = new QAction(
            QIcon(QStringLiteral(":/icons/compare_16x16.png")), tr("Diff Selected Files"), nullptr);
        d->actionDiffFiles->setToolTip(tr(
            "To compare files, select the two files you want to compare and click this button."));
        connect(d->actionDiffFiles, &QAction::triggered, this,
            &StandardDesignViewExtensions::handleActionDiffFiles);
    }
    actions.append(d->actionDiffFiles);

    IDesign* design = singleActiveDesign();
    if (design && design->supportsTopLevelSourceFile()) {
        if (!d->actionSelectTopLevel) {
            d->actionSelectTopLevel
                = new QAction(QIcon(QStringLiteral(":/icons/top_level_file_16x16.png")),
                    tr("Select Top Level"), nullptr);
            connect(d->actionSelectTopLevel, &QAction::triggered, this,
                &StandardDesignViewExtensions::handleActionSelectTopLevel);
        }
        actions.append(d->actionSelectTopLevel);
    }
    if (groupName)
        *groupName = QStringLiteral("Filter Options");
    return actions;
}

IDesign* StandardDesignViewExtensions::singleActiveDesign() const
{
    const QList<IDesign*> designs = DesignManager::instance()->activeDesigns();
    return designs.size() == 1 ? designs.first() : nullptr;
}

void StandardDesignViewExtensions::handleActionSelectTopLevel()
{
    IDesign* design = singleActiveDesign();
    if (design) {
        for (DesignFile* file : allFiles(design)) {
            IDesign* owner = file ? file->design() : nullptr;
            if (owner && owner->getIsTopLevelFile(file)) {
                design->selectFiles({ QPointer<DesignFile>(file) });
                return;
            }
        }
    }
    logPriorityError(tr("Could not find a top level to select in the current design."));
}

bool StandardDesignViewExtensions::diffToolCommand(const QString& command,
    const QString& first_path, const QString& second_path, QString* program, QStringList* arguments)
{
    return TervalonCore::DiffTool::command(command, first_path, second_path, program, arguments);
}

void StandardDesignViewExtensions::handleActionDiffFiles()
{
    IDesign* design = singleActiveDesign();
    if (!design)
        return;
    const QList<QPointer<DesignFile>> selected = design->selectedFiles();
    if (selected.size() != 2 || !selected.first() || !selected.last()) {
        logPriorityError(
            tr("You can only do a diff operation when 2 files are selected, you currently have ")
            + QString::number(selected.size()) + tr(" item(s) selected."));
        return;
    }
    const QString first_path = selected.first()->actualFilePath();
    const QString second_path = selected.last()->actualFilePath();

    TervalonCore::DiffTool::open(first_path, second_path);
}

void StandardDesignViewExtensions::handleActionRemoveCurrentViewFiles()
{
    IDesign* design = singleActiveDesign();
    if (!design)
        return;
    QList<QPointer<DesignFile>> files;
    for (DesignFile* file : allFiles(design)) {
        if (!file)
            continue;
        // The main view's decision, also where it is not written as the
        // file's property yet.
        const auto mark = file->visibleMark();
        bool visible = mark == DesignFile::VisibleMark::Shown;
        if (mark == DesignFile::VisibleMark::Other) {
            const QVariant value = file->property(DesignFile::VisibleMarkProperty);
            visible = value.isValid() && value.toBool();
        }
        if (visible)
            files.append(file);
    }
    if (files.isEmpty()) {
        Core::Questions::information(nullptr, tr("Nothing To Remove"),
            tr("No design files were found to remove using the current filter settings."));
        return;
    }

    QString summary;
    QString details;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i)->actualFilePath();
        if (i < kSummaryLength)
            summary += path + QStringLiteral("<br>");
        details += path + QStringLiteral("\r\n");
    }
    if (files.size() > kSummaryLength)
        summary += tr("... and %1 more ...<br>").arg(files.size() - kSummaryLength);

    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Confirm Removal Of Files");
    question.text = tr("Are you sure you want to remove these ") + QString::number(files.size())
        + tr(" files found using your current filter settings?<br><br>%1<br><br>If so, please "
             "select if you want "
             "to delete the files from your computer.")
              .arg(summary);
    question.detailedText = details;
    question.customButtons = QStringList { tr(" Delete Files From This Computer "),
        tr(" Remove Files From This Design Only ") };
    question.buttons = QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    question.defaultCustomButton = -1;
    const Core::Answer answer = Core::Questions::ask(question);
    if (answer.customButton != 0 && answer.customButton != 1)
        return;

    const bool delete_from_disk = answer.customButton == 0;
    // Files leave the disk only while the design can be saved to stop naming
    // them: otherwise its design file would go on naming files that are gone.
    const QString unsaveable = delete_from_disk ? design->saveRefusal() : QString();
    if (!unsaveable.isEmpty()) {
        const QString refusal = tr("No file was deleted from your computer: design \"%1\" cannot be saved now to "
                                   "stop naming them. %2")
                                    .arg(design->designName(), unsaveable);
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, refusal);
        Core::Questions::warning(nullptr, tr("Delete Refused"), refusal);
        return;
    }
    // Tens of thousands of files take a while: the window paints, the views
    // hear of the removal once, and a stop (the user's, the program's end)
    // leaves the files not reached in the design and on disk.
    int deleted = 0;
    int unreached = 0;
    QStringList undeleted;
    {
        Core::LongOperation removing(tr("Removing %1 file(s) from design \"%2\"").arg(files.size()).arg(design->designName()),
                                     Core::LongOperation::CanStop);
        design->startProcessingCycle();
        {
            Core::RemovalCycle removal(files);
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (!removing.step(i, files.size())) {
                    unreached = int(files.size() - i);
                    break;
                }
                const QPointer<DesignFile>& file = files.at(i);
                if (!file)
                    continue;
                // Deleted as the user chose, inside the working folder only; an
                // item linked from elsewhere goes no further than its own file.
                if (delete_from_disk && file->exists()) {
                    QString error;
                    if (!file->removeFromComputer(true, &error)) {
                        undeleted << (error.isEmpty() ? file->actualFilePath() : error);
                        continue;
                    }
                    ++deleted;
                }
                delete file.data();
            }
        }
        design->endProcessingCycle(true);
    }
    if (unreached > 0)
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Warning,
            tr("Removing the files of the current view was stopped%1: %2 of the %3 files stay in design \"%4\".")
                .arg(Core::ProgramEnd::stopCause())
                .arg(unreached)
                .arg(files.size())
                .arg(design->designName()));
    // A file that could not leave the disk stays in the design, and the user
    // hears which and why.
    if (!undeleted.isEmpty())
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("%1 of the files of the current view could not be deleted from your computer and stay in design "
               "\"%2\": %3")
                .arg(undeleted.size())
                .arg(design->designName(), undeleted.mid(0, kNamedAtMost).join(QStringLiteral("; ")))
                + (undeleted.size() > kNamedAtMost ? tr("; … and %1 more").arg(undeleted.size() - kNamedAtMost)
                                                   : QString()));
    // The design file stops naming what left the disk at once.
    QString error;
    if (deleted > 0 && !design->saveDesign(&error))
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
}

} // namespace Plugins
