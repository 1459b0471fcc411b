/*
 * Checks one design against the disk and shows the outcome in a dialog. The constructor fills the
 * form, centres it on the primary screen and runs the first check itself; the refresh button runs
 * the same slot again. Each run reads the working folder and the lists of missing items afresh
 * from the design and rewrites the labels, so no result is carried from one run to the next.
 */
#include "designvalidationwidget.h"

#include "ui_designvalidationwidget.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <logging/logger.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace TervalonCore {

struct DesignValidationWidgetData
{
    // Becomes null by itself when the design's QObject is destroyed. The plain interface pointer
    // below does not, so validate() tests both before it uses the design.
    QPointer<QObject> designObject;
    Interfaces::IDesign* design = nullptr;
    Marrowkit::DetailsWidget* detailsWidget = nullptr;
};

DesignValidationWidget::DesignValidationWidget(Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DesignValidationWidget)
    , d(new DesignValidationWidgetData)
{
    ui->setupUi(this);
    d->design = design;
    d->designObject = design ? design->objectBase() : nullptr;
    // Closing deletes the dialog, so it must be created with new and its pointer must not be used
    // after close().
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect own = geometry();
        // Centres the dialog on the free screen area. With an area from 0 to 1919 and a dialog
        // from 0 to 799, the left edge goes to 959 - 399 = 560.
        move((area.left() + area.right()) / 2 - (own.right() - own.left()) / 2,
             (area.top() + area.bottom()) / 2 - (own.bottom() - own.top()) / 2);
    }
    connect(ui->btnDone, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &DesignValidationWidget::validate);

    // A widget holds one layout at a time; with the old one still in place, the new layout would
    // not be installed.
    delete ui->widgetDetailsHolder->layout();
    auto* layout = new QVBoxLayout(ui->widgetDetailsHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    d->detailsWidget = new Marrowkit::DetailsWidget;
    d->detailsWidget->setWidget(ui->widgetWorkingFolderHolder);
    layout->addWidget(d->detailsWidget);

    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                    tr("Validating your design..."));
    validate();
}

DesignValidationWidget::~DesignValidationWidget()
{
    delete d;
    delete ui;
}

void DesignValidationWidget::validate()
{
    if (!d->design || !d->designObject)
        return;
    // Override cursors are stacked, so each call needs its restore at the end. The early return
    // above comes before the push and leaves the stack balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(tr("Design Validation: ") + d->design->designName());
    const QString folder = d->design->workingFolderPath();
    ui->txtWorkingFolder->setText(folder);
    // The empty path is tested first because QDir takes it for the current directory, which would
    // pass as existing.
    if (!folder.isEmpty() && QDir(folder).exists()) {
        d->detailsWidget->setSummaryText(
            tr("<font color='green'>Your design's working folder is correct and exists.</font>"));
        d->detailsWidget->setState(Marrowkit::DetailsWidget::Collapsed);
    } else {
        d->detailsWidget->setSummaryText(tr("<font color='red'>Your design's working folder does not exist.</font>"));
        d->detailsWidget->setState(Marrowkit::DetailsWidget::Expanded);
    }

    // Items whose file or folder is gone; names compared as the check box says.
    bool files_valid = true;
    bool folders_valid = true;
    const Qt::CaseSensitivity cs = ui->chkCaseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QList<DesignFile*> files = d->design->invalidFiles(files_valid, cs);
    const QList<DesignFolder*> folders = d->design->invalidFolders(folders_valid);
    QStringList lines;
    // The label shows rich text, so paths are escaped; the "<" in a name such as "a<b" would
    // otherwise be read as the start of a tag.
    for (DesignFile* file : files)
        lines.append(file->actualFilePath().toHtmlEscaped());
    for (DesignFolder* missing : folders)
        lines.append(missing->actualFilePath().toHtmlEscaped());
    if (lines.isEmpty()) {
        ui->lblMissingItems->setText(tr("<font color='green'>All files and folders of your design exist.</font>"));
    } else {
        // The count passed to tr() replaces %n: two missing files and one missing folder give 3.
        ui->lblMissingItems->setText(tr("<font color='red'>%n file(s) or folder(s) of your design do not exist:"
                                        "</font>",
                                        nullptr, lines.size())
                                     + QStringLiteral("<br>") + lines.join(QStringLiteral("<br>")));
    }
    QApplication::restoreOverrideCursor();
}

void DesignValidationWidget::on_btnHelp_clicked()
{
    if (CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager())
        help->requestUrlDisplay(
            QUrl(QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_designs_validation.html")), true);
}

void DesignValidationWidget::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

} // namespace TervalonCore
