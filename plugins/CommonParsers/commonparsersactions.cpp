#include "commonparsers.h"

#include "commonparsersdata.h"
#include "commonparserslog.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QAction>
#include <QCoreApplication>

using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignManager;

namespace Plugins {

namespace {

// A design the open designs refused still holds the lock its reading took on
// its design file; the design releases it when it is destroyed, or the file
// would stay locked against this and every other workbench.
void releaseRefusedDesign(IDesign* design)
{
    delete design->objectBase();
}

Core::Question noticeWithoutIcon(const QString& title, const QString& text)
{
    Core::Question question;
    question.title = title;
    question.text = text;
    return question;
}

// A format read from several kinds of file (the archive kinds) is offered
// first with all of them at once, so that the dialog shows every file the
// import can read, whichever kind the archive dialog made; the entries of
// the single kinds follow.
QString importFileFilter(const QString& per_suffix, const QString& format)
{
    const QStringList entries = per_suffix.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.size() < 2)
        return per_suffix;
    QStringList patterns;
    for (const QString& entry : entries) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && entry.endsWith(QLatin1Char(')')))
            patterns.append(entry.mid(open + 1, entry.size() - open - 2));
    }
    return format + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") + per_suffix;
}

} // namespace

bool CommonParsers::handle_actionImportDesign()
{
    return handle_importAction(d->actionImportDesign->objectName());
}

bool CommonParsers::handle_actionImportIpXactFile()
{
    return handle_importAction(d->actionImportIpXactFile->objectName());
}

bool CommonParsers::handle_actionImportArchive()
{
    return handle_importAction(d->actionImportArchive->objectName());
}

bool CommonParsers::handle_actionExportDesign()
{
    return handle_exportAction(d->actionExportDesign->objectName());
}

bool CommonParsers::handle_actionExportArchive()
{
    return handle_exportAction(d->actionExportArchive->objectName());
}

bool CommonParsers::handle_importAction(const QString& format)
{
    DesignManager* manager = DesignManager::instance();
    const QString file
        = Core::Questions::getOpenFileName(nullptr, tr("Select the input file to parse:"),
            manager->standardPath(IDesignManager::StandardPathDesigns),
            importFileFilter(supportedInputFormatsDialogFilter(format), format));
    if (file.isEmpty())
        return false;
    IDesign* design = parseDesignFromFile(
        file, format, TervalonCore::AllDesignItems, DefaultOpenOptions, nullptr);
    if (!design)
        return false;
    // The reader hands back the open design of a file that is already open.
    if (manager->openDesigns().contains(design)) {
        manager->setActiveDesign(design->designId(QStringLiteral(".")));
        return true;
    }
    QString error;
    if (manager->addDesign(design, false, &error))
        return true;
    logPriorityError(
        tr("The design read from %1 was refused by the open designs and is not opened.").arg(file)
        + (error.isEmpty() ? QString() : QLatin1Char(' ') + error));
    releaseRefusedDesign(design);
    return false;
}

bool CommonParsers::handle_exportAction(const QString& format)
{
    const QList<IDesign*> designs = DesignManager::instance()->activeDesigns();
    if (designs.isEmpty()) {
        const QString message
            = tr("No active designs are present to export. Select a design in the design list to "
                 "export it.");
        if (Core::Questions::isCommandLine())
            logPriorityError(message);
        else
            Core::Questions::ask(noticeWithoutIcon(pluginName(), message));
        return false;
    }
    bool all_written = true;
    for (IDesign* design : designs) {
        if (!parseDesignToFile(design, QString(), format, TervalonCore::AllDesignItems,
                DefaultExportOptions, nullptr))
            all_written = false;
    }
    return all_written;
}

} // namespace Plugins
