#pragma once

#include <interfaces/iconfigurationwizardpage.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/idesignviewextensions.h>

#include <QObject>

#include <memory>

namespace Plugins {

struct StandardDesignViewExtensionsData;

// What every design items view gets from the standard parsers: the filters of
// generated, missing, inactive and other-version items and of empty nodes, the
// diff and top-level tool-bar actions of the main design widget, and the
// environment pages of the first-run configuration wizard.
class StandardDesignViewExtensions : public QObject,
                                     public TervalonCore::Interfaces::IDesignViewExtensions,
                                     public TervalonCore::Interfaces::IConfigurationWizardPage
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions
            TervalonCore::Interfaces::IConfigurationWizardPage)

public:
    explicit StandardDesignViewExtensions(QObject* parent = nullptr);
    ~StandardDesignViewExtensions() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Tool-bar actions of the items view of "MainDesignWidget".
    QList<QAction*> toolBarActions(const QString& toolBarName, QString* groupName,
        TervalonCore::DesignIdParameters parameters, const QString& designWidgetName) override;
    void refreshForDesignState(bool busy, bool readOnly) override;

    // Filters: a name is at once the filter's identifier and its label.
    bool defaultFilterState(const QString& filterName) const override;
    QString filterDescription(const QString& filterName) const override;
    QStringList designItemFilters(TervalonCore::Interfaces::IDesign* design) const override;
    bool filterLinkedItem(const QString& filterName, TervalonCore::AbstractDesignLinkedItem* item,
        TervalonCore::Interfaces::IDesign* design) const override;
    QStringList designFileNodeFilters(TervalonCore::Interfaces::IDesign* design) const override;
    bool filterDesignFileNode(const QString& filterName, CoreGui::TreeNode* node,
        TervalonCore::Interfaces::IDesign* design) const override;

    // Configuration wizard pages, built on the first call: 1 "Environment
    // Settings", 2 "Configure Active Plugins".
    QMap<int, QWizardPage*> wizardPages() const override;

    // The diff tool's program and arguments for a command line of the
    // "Editing/diff_tool_command" setting (see TervalonCore::DiffTool).
    static bool diffToolCommand(const QString& command, const QString& first_path,
        const QString& second_path, QString* program, QStringList* arguments);

private slots:
    void handleActionRemoveCurrentViewFiles();
    void handleActionDiffFiles();
    void handleActionSelectTopLevel();
    void handleBrowseDesignsFolder();
    void handleBrowseBackupsFolder();
    void handleDesignsFolderChanged(const QString& path);
    void handleBackupsFolderChanged(const QString& path);
    void handleUserNameChanged(const QString& name);
    void handleOrganizationNameChanged(const QString& name);
    void handleStandardFolderChangedExternally(
        TervalonCore::Interfaces::IDesignManager::StandardPath kind, const QString& path);

private:
    TervalonCore::Interfaces::IDesign* singleActiveDesign() const;
    void buildWizardPages() const;
    void browseFolder(const QString& caption, bool designs);
    void writeEnvironmentSetting(const QString& key, const QString& value) const;

    std::unique_ptr<StandardDesignViewExtensionsData> d;
};

} // namespace Plugins
