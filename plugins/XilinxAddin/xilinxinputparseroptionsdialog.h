#pragma once

#include "xilinxaddin_global.h"
#include "xilinxmanager.h"

#include <interfaces/designitems.h>

#include <QWidget>

namespace Ui {
class InputParserOptionsDialog;
}

namespace Plugins {

// The "Import Options" page of the ISE Tcl script and ISE project import
// wizards: which parts of the input become part of the new design (files,
// project and device settings, a build configuration) and, for ISE
// projects, which ISE environment reads the project. A plain widget owned by
// the wizard that shows it; its choices persist in the local settings file.
// A box that is hidden counts as off, whatever state it restored.
class XILINXADDIN_EXPORT InputParserOptionsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit InputParserOptionsDialog(QWidget* parent = nullptr);
    ~InputParserOptionsDialog() override;

    TervalonCore::DesignItems designItemFlags() const;
    // Turns boxes on, never off.
    void setDesignItemFlags(TervalonCore::DesignItems flags);
    XilinxManager::XilinxPropertyTypes propertyTypeFlags() const;
    void setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes flags);
    bool addMacroSearchPaths() const;
    bool addBuildConfiguration() const;

    QString getEnvironment() const;
    QString getEnvironmentPath() const;
    void setEnvironment(const QString& name);
    void setEnvironmentOptionsVisible(bool visible, const QString& project_version = QString(),
                                      const QString& environment = QString());
    void setBuildConfigurationCreationVisible(bool visible);

    void writeSettings();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_cmbEnvironments_currentIndexChanged(int index);

private:
    void readSettings();
    void updateDeviceSettingsBox();

    Ui::InputParserOptionsDialog* m_ui;
};

} // namespace Plugins
