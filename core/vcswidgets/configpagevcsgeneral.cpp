/*
 * Shows two version-control switches held by the VcsManager singleton as check boxes and writes
 * them back. Initialization loads the boxes, then subscribes to the manager's change signals so
 * that changes made elsewhere appear here. Writing detaches the matching handler around each
 * setter and reattaches it only if it was attached before.
 */
#include "configpagevcsgeneral.h"
#include "ui_configpagevcsgeneral.h"

#include <versioncontrol/vcsmanager.h>

#include <QEvent>
#include <QSignalBlocker>

namespace TervalonCore {

namespace {

void setQuietly(QCheckBox* box, bool checked)
{
    // Listeners of the box's signals are not told of the change; the blocker restores the earlier
    // blocking state on return.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

} // namespace

ConfigPageVcsGeneral::ConfigPageVcsGeneral(QWidget* parent) : ConfigPage(tr("General"), Core::CorvexaCategory(QStringList{tr("Version Control")}), QIcon(), parent), m_ui(new Ui::ConfigPageVcsGeneral)
{
    m_ui->setupUi(this);
}

ConfigPageVcsGeneral::~ConfigPageVcsGeneral()
{
    // The Ui object is no QObject, so no parent frees it.
    delete m_ui;
}

void ConfigPageVcsGeneral::configPageInitialize()
{
    readSettings();
    VcsManager* manager = VcsManager::instance();
    // The unique connection keeps a repeated initialization from making the handler run twice per
    // change.
    connect(manager, &VcsManager::doVcsBasedDesignLockingChanged, this,
            &ConfigPageVcsGeneral::handleVcsBasedDesignLockingChanged, Qt::UniqueConnection);
    connect(manager, &VcsManager::enableRepositoryVcsInfoChanged, this,
            &ConfigPageVcsGeneral::handleEnableRepositoryVcsInfoChanged, Qt::UniqueConnection);
}

void ConfigPageVcsGeneral::readSettings()
{
    VcsManager* manager = VcsManager::instance();
    setQuietly(m_ui->chkEnableVcsBasedDesignLocking, manager->doVcsBasedDesignLocking());
    setQuietly(m_ui->chkEnableRepositoryVcsInfo, manager->enableRepositoryVcsInfo());
}

void ConfigPageVcsGeneral::writeSettings()
{
    // The page does not take its own change back; the manager's other
    // listeners are told.
    VcsManager* manager = VcsManager::instance();
    // disconnect returns false when the handler was not connected, as before configPageInitialize,
    // so writing does not subscribe a page that was not listening.
    const bool lockingConnected = disconnect(manager, &VcsManager::doVcsBasedDesignLockingChanged, this,
                                             &ConfigPageVcsGeneral::handleVcsBasedDesignLockingChanged);
    manager->setDoVcsBasedDesignLocking(m_ui->chkEnableVcsBasedDesignLocking->isChecked());
    if (lockingConnected)
        connect(manager, &VcsManager::doVcsBasedDesignLockingChanged, this,
                &ConfigPageVcsGeneral::handleVcsBasedDesignLockingChanged, Qt::UniqueConnection);

    // This handler is detached only now, so the page still follows this setting while the first
    // setter runs.
    const bool infoConnected = disconnect(manager, &VcsManager::enableRepositoryVcsInfoChanged, this,
                                          &ConfigPageVcsGeneral::handleEnableRepositoryVcsInfoChanged);
    manager->setEnableRepositoryVcsInfo(m_ui->chkEnableRepositoryVcsInfo->isChecked());
    if (infoConnected)
        connect(manager, &VcsManager::enableRepositoryVcsInfoChanged, this,
                &ConfigPageVcsGeneral::handleEnableRepositoryVcsInfoChanged, Qt::UniqueConnection);
}

void ConfigPageVcsGeneral::handleVcsBasedDesignLockingChanged(bool is_enabled)
{
    setQuietly(m_ui->chkEnableVcsBasedDesignLocking, is_enabled);
}

void ConfigPageVcsGeneral::handleEnableRepositoryVcsInfoChanged(bool is_enabled)
{
    setQuietly(m_ui->chkEnableRepositoryVcsInfo, is_enabled);
}

void ConfigPageVcsGeneral::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts set by setupUi stay in the old language until they are set again here.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

} // namespace TervalonCore
