#include "versionstepwizard.h"

#include "versionstepbackuppage.h"
#include "versionstepdetailspage.h"
#include "versionsteprepositoriespage.h"

#include <corelog.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/wrappedlabelheight.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace TervalonCore {

namespace {

// Parser options of a restore-point archive: the whole design, quietly.

} // namespace

VersionStepWizard::VersionStepWizard(Interfaces::IDesign* design, DesignDiff* diff, QWidget* parent)
    : QWizard(parent)
    , m_design(design)
    , m_diff(diff)
{
    resize(550, 700);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(design ? tr("Step Design Version: %1").arg(design->designName())
                          : tr("Step Design Version: Invalid Design"));
    // The header keeps the height of the first page's subtitle; a longer one
    // on a later page would lose its last lines.
    connect(this, &QWizard::currentIdChanged, this, [this] {
        fitSubTitle();
        QTimer::singleShot(0, this, &VersionStepWizard::fitSubTitle);
    });
}

VersionStepWizard::~VersionStepWizard() = default;

void VersionStepWizard::initialize()
{
    if (!m_design || m_details)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_details = new VersionStepDetailsPage(m_design, m_diff, this);
    setPage(0, m_details);
    m_backup = new VersionStepBackupPage(m_design, this);
    m_backup->setFinalPage(true);
    setPage(1, m_backup);
    m_repositories = new VersionStepRepositoriesPage(m_design, this);
    m_repositories->setFinalPage(true);
    setPage(2, m_repositories);
    QApplication::restoreOverrideCursor();
}

void VersionStepWizard::resizeEvent(QResizeEvent* event)
{
    QWizard::resizeEvent(event);
    // Only a minimum that grew makes the window exactly as wide as that
    // minimum from narrower: the user can never drag it there.
    const int old_width = event->oldSize().width();
    if (old_width > 0 && event->size().width() > old_width && event->size().width() == minimumWidth()) {
        m_widthBeforeGrowth = old_width;
        fitSubTitle();
    }
    QTimer::singleShot(0, this, &VersionStepWizard::fitSubTitle);
}

// The header label that shows the current page's subtitle takes the width
// the window has and the height its wrapped text needs there. QWizard gives
// a long subtitle a width of its own choosing (the longest in the wizard is
// that of the repositories page), which would widen the window and leave the
// height fitted before too short for its last line: the window keeps its
// width instead.
void VersionStepWizard::fitSubTitle()
{
    QWizardPage* page = currentPage();
    if (!page || page->subTitle().isEmpty())
        return;
    QList<QLabel*> subtitles;
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->wordWrap() && label->text() == page->subTitle() && !page->isAncestorOf(label))
            subtitles << label;
    }
    for (QLabel* label : std::as_const(subtitles)) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
        // The header QWizard made as high as two lines of subtitle need takes
        // the height of the lines there are.
        if (QWidget* header = label->parentWidget(); header && header != this) {
            header->setMinimumSize(0, 0);
            header->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    if (m_widthBeforeGrowth > 0) {
        // QWizard lays its parts out in one child that fills the window; what
        // that now needs at least is the window's least width.
        int least = 0;
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child->geometry() == rect() && child->layout()) {
                child->layout()->invalidate();
                least = child->layout()->totalMinimumSize().width();
            }
        }
        if (least > 0 && least <= m_widthBeforeGrowth) {
            setMinimumWidth(least);
            resize(m_widthBeforeGrowth, height());
        }
        m_widthBeforeGrowth = 0;
    }
    // Every width the label is given later gets its height too.
    for (QLabel* label : std::as_const(subtitles))
        CoreGui::WrappedLabelHeight::follow(label);
}

void VersionStepWizard::setCurrentVersionDescriptionText(const QString& text)
{
    if (m_details)
        m_details->setDescriptionDetailed(text);
}

void VersionStepWizard::accept()
{
    if (!m_design || !m_details) {
        QDialog::accept();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* step = new DesignVersionStepInfo(m_details->descriptionBrief(), m_details->descriptionDetailed());
    // The differences the page shows go with the step, also those the user
    // added with "Add Diff": they are what the version history shows later.
    const QString diff = m_details->diffStringHtml();
    if (!diff.isEmpty())
        step->setDiffString(diff);

    const QMap<QString, QString> tags = m_repositories->commitedTags();
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        if (!it.value().isEmpty())
            Core::ObjectManager::setSharedProperty(step, QStringLiteral("Git Tag (%1)").arg(it.key()), it.value());
    }

    // The restore point is recorded on the step before the step is saved
    // with the design.
    QString restorePoint;
    if (m_backup->pageInitialized() && field(QStringLiteral("Field_Restore_Point_Enabled")).toBool()) {
        const QString path = field(QStringLiteral("Field_Restore_Point_Archive_Path")).toString();
        if (Interfaces::IDesignManager::instance()->parseDesignToFile(
                m_design, path, QStringLiteral("Design Archive"), AllDesignItems,
                Interfaces::IDesignParser::DefaultExportOptions, nullptr)) {
            restorePoint = path;
            step->setCheckpointDesignArchivePath(path);
        } else {
            logError(QStringLiteral("Failed to create design archive during checkpoint/backup creation at path: ")
                     + path);
        }
    }

    if (!m_design->stepVersion(step, m_details->versionMajorStep(), m_details->versionMinorStep(), m_design,
                               tags.keys())) {
        delete step;
        // Only the archive this step wrote, as a file in its own folder.
        if (!restorePoint.isEmpty()
            && !Core::GuardedRemoval::removeFile(restorePoint, QFileInfo(restorePoint).absolutePath()))
            logError(tr("Failed to remove restore point design at path: %1").arg(restorePoint));
    }
    QApplication::restoreOverrideCursor();
    QDialog::accept();
}

} // namespace TervalonCore
