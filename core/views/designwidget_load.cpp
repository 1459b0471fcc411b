// The header's version-control lock controls and the changes a design went
// through while it was being opened.

#include "designwidget.h"

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <interfaces/idesign.h>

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
    // Design locking goes through the design's version-control locker, which
    // is not part of the workbench yet: the controls stay hidden.
    ui->widgetVcsLockDetails->hide();
}

void DesignWidget::on_btnVcsLockButton_clicked()
{
    if (!hasDesign())
        return;
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        tr("Design locking needs the version-control locker, which this workbench does not include yet."));
}

void DesignWidget::on_btnVcsRefreshButton_clicked()
{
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
