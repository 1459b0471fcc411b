// The header's version-control lock controls and the changes a design went
// through while it was being opened.

#include "designwidget.h"

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <operations/locker.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/questions.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <logging/logger.h>
#include <marrowkit/infobar.h>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace TervalonCore {

void DesignWidget::refreshVcsControlState()
{
    if (!hasDesign())
        return;
    Locker* locker = d->design->designLocker();
    if (!locker || !VcsManager::instance()->doVcsBasedDesignLocking() || !locker->isDesignVcsManaged()
        || !locker->isDesignVcsLockingSupported()) {
        ui->widgetVcsLockDetails->hide();
        return;
    }
    bool ok = false;
    QString owner;
    const bool ours = locker->vcsHasDesignLock(&ok, nullptr, &owner);
    ui->btnVcsLockButton->setToolTip(locker->vcsDesignLockDetailedMessage());
    if (ok) {
        ui->btnVcsLockButton->setIcon(QIcon(ours ? QStringLiteral(":/corvexa/coregui/icons/read_only_16x16.png")
                                                 : QStringLiteral(":/corvexa/coregui/icons/locked_16x16.png")));
        ui->btnVcsLockButton->setText(locker->vcsDesignLockActionMessage());
    } else {
        ui->btnVcsLockButton->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/locked_16x16.png")));
    }
    ui->btnVcsLockButton->setEnabled(true);
    ui->widgetVcsLockDetails->show();
}

void DesignWidget::on_btnVcsLockButton_clicked()
{
    if (!hasDesign())
        return;
    Locker* locker = d->design->designLocker();
    if (!locker)
        return;
    bool ok = false;
    QString owner;
    const bool ours = locker->vcsHasDesignLock(&ok, nullptr, &owner);
    if (!ok)
        return;
    const QString vcs_name = locker->currentVcs() ? locker->currentVcs()->name() : tr("Unknown Vcs");
    const QString design_name = d->design->designName();
    QString error;
    QString title;
    QString text;
    if (ours) {
        if (!locker->vcsReleaseDesignLock(&error)) {
            title = tr("Release Lock Failed");
            text = tr("Failed to release %1 lock on design %2");
        }
    } else if (!owner.isEmpty()) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Break Lock?");
        question.text = tr("You are about to break someone else's lock.");
        question.informativeText = tr("Are you sure you want to do this?");
        question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return;
        if (!locker->vcsGetDesignLock(&error, true)) {
            title = tr("Break & Get Lock Failed");
            text = tr("Failed to break and get %1 lock on design %2");
        }
    } else if (!locker->vcsGetDesignLock(&error, false)) {
        title = tr("Get Lock Failed");
        text = tr("Failed to get %1 lock on design %2");
    }
    if (title.isEmpty())
        return;
    Core::Questions::critical(nullptr, title, text.arg(vcs_name, design_name),
                              error.isEmpty() ? QString() : tr("Error: ") + error);
}

void DesignWidget::on_btnVcsRefreshButton_clicked()
{
    if (!hasDesign())
        return;
    if (Locker* locker = d->design->designLocker())
        locker->refreshVcsInformation();
    refreshVcsControlState();
}

void DesignWidget::showDesignChangedDuringLoadDetails()
{
    if (!hasDesign())
        return;
    const Core::SharedProperty details =
        Core::ObjectManager::getSharedProperty(d->designObject, QStringLiteral("Changed On Load Details"));
    if (!details.isValid())
        return;
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("DesignChangedOnLoadWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(tr("Changes made to design \"%1\" while opening it:").arg(d->design->designName()));
    auto* layout = new QVBoxLayout(window);
    auto* list = new QListWidget(window);
    list->addItems(details.value().toString().split(QStringLiteral("::"), Qt::SkipEmptyParts));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* save = new QPushButton(tr("Save Changes"), window);
    save->setEnabled(!d->design->isReadOnly());
    row->addWidget(save);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, &DesignWidget::saveDesignChangedDuringLoadChanges);
    connect(save, &QPushButton::clicked, window, &QWidget::close);
    window->resize(600, 300);
    window->show();
}

void DesignWidget::saveDesignChangedDuringLoadChanges()
{
    if (!hasDesign())
        return;
    QString error;
    if (d->design->saveDesign(&error)) {
        if (Marrowkit::InfoBar* bar = d->design->infoBar())
            bar->removeInfo(d->changedOnLoadEntryId);
    } else {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
    }
}

} // namespace TervalonCore
