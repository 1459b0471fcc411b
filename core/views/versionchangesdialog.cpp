/*
 * Builds an HTML report of what changed between two steps of a design's history and shows it in a
 * dialog. The constructor does all the work: it puts the two steps in order, picks the steps
 * between them from the history, sorts them and joins one section for each. Nothing is kept
 * besides the widgets, so changesText reads the report back from the text view.
 */
#include "versionchangesdialog.h"
#include "ui_versionchangesdialog.h"

#include <versioning/designversionstepinfo.h>

#include <algorithm>

namespace TervalonCore {

namespace {

// The major number decides, and the minor one counts only when the majors are equal, so 1.9 is
// older than 2.0. Equal versions are older in neither direction, which the sort below needs.
bool olderThan(const DesignVersionStepInfo* a, const DesignVersionStepInfo* b)
{
    if (a->versionMajor() != b->versionMajor())
        return a->versionMajor() < b->versionMajor();
    return a->versionMinor() < b->versionMinor();
}

// Escaping comes first; done last, it would turn the inserted line breaks into visible text.
QString plainToHtml(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString stepSection(const DesignVersionStepInfo* step)
{
    QString html = QStringLiteral("<h3>") + VersionChangesDialog::tr("Version %1").arg(step->versionString())
                   + QStringLiteral("</h3>");
    if (!step->descriptionBrief().isEmpty())
        html += QStringLiteral("<p><b>") + plainToHtml(step->descriptionBrief()) + QStringLiteral("</b></p>");
    html += QStringLiteral("<p><span style=\"color: gray;\">")
            + plainToHtml(step->author().isEmpty()
                              ? VersionChangesDialog::tr("Stepped on %1").arg(step->dateCreated())
                              : VersionChangesDialog::tr("Stepped by %1 on %2").arg(step->author(), step->dateCreated()))
            + QStringLiteral("</span></p>");
    if (!step->descriptionDetailed().isEmpty())
        html += QStringLiteral("<p>") + plainToHtml(step->descriptionDetailed()) + QStringLiteral("</p>");
    // diffString is added as HTML, without the escaping that the plain descriptions get.
    if (step->diffString().isEmpty())
        html += QStringLiteral("<p><i>")
                + VersionChangesDialog::tr("No differences were recorded when this version was stepped.")
                + QStringLiteral("</i></p>");
    else
        html += step->diffString();
    return html;
}

} // namespace

VersionChangesDialog::VersionChangesDialog(const QList<DesignVersionStepInfo*>& history,
                                           DesignVersionStepInfo* first, DesignVersionStepInfo* second,
                                           QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::VersionChangesDialog)
{
    ui->setupUi(this);
    // Without both steps the dialog stays as setupUi left it.
    if (!first || !second)
        return;
    // Two steps of equal version leave first as the older, and the range below is then empty.
    DesignVersionStepInfo* older = olderThan(second, first) ? second : first;
    DesignVersionStepInfo* newer = older == first ? second : first;
    setWindowTitle(tr("Changes Between Versions %1 and %2").arg(older->versionString(), newer->versionString()));
    // Each step carries what changed in the version it closed, so the changes
    // from the older version to the newer one are those of the versions after
    // the older one, up to and including the newer one.
    QList<DesignVersionStepInfo*> between;
    for (DesignVersionStepInfo* step : history) {
        // With 1.0 and 1.2 chosen from 1.0, 1.1, 1.2 and 2.0, this keeps 1.1 and 1.2.
        if (step && olderThan(older, step) && !olderThan(newer, step))
            between.append(step);
    }
    std::stable_sort(between.begin(), between.end(), olderThan);
    ui->lblSummary->setText(tr("The changes made after version %1 up to version %2, as recorded with each version "
                               "step (%n version(s)).",
                               nullptr, int(between.size()))
                                .arg(older->versionString(), newer->versionString()));
    QString html;
    for (const DesignVersionStepInfo* step : std::as_const(between))
        html += stepSection(step);
    ui->txtChanges->setHtml(html);
}

VersionChangesDialog::~VersionChangesDialog()
{
    delete ui;
}

QString VersionChangesDialog::changesText() const
{
    return ui->txtChanges->toPlainText();
}

} // namespace TervalonCore
