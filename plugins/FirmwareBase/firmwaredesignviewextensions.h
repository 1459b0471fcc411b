#pragma once

#include "firmwarebase_global.h"

#include <interfaces/iconfigurationwizardpage.h>
#include <interfaces/idesignviewextensions.h>

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace FirmwareBase {

// What the design views get from the firmware plug-in: the icon of firmware
// designs, the colour of files a tool is still to generate (missing files of
// a firmware design whose base names end with an ungenerated match string),
// the first-run wizard page "Firmware Environment Settings" (id 5) and the
// design-folder property "Core Search Path".
class FIRMWAREBASE_EXPORT FirmwareDesignViewExtensions : public QObject,
                                                         public TervalonCore::Interfaces::IDesignViewExtensions,
                                                         public TervalonCore::Interfaces::IConfigurationWizardPage,
                                                         public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions TervalonCore::Interfaces::IConfigurationWizardPage
                     Core::Interfaces::IAvailablePropertyProvider)

public:
    static constexpr int WizardPageId = 5;

    // Reads the ungenerated match strings of the team settings file once.
    explicit FirmwareDesignViewExtensions(QObject* parent = nullptr);
    ~FirmwareDesignViewExtensions() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QVariant customItemRoleData(int role, CoreGui::TreeFileItem* item, const QString& designWidgetName) override;
    QIcon designTypeIcon(const QString& designTypeName) override;

    // The page is built on the first call; the wizard that adds it owns it.
    QMap<int, QWizardPage*> wizardPages() const override;

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }

    QStringList ungeneratedMatchStrings() const;

private slots:
    void handleBrowseRepository();
    void handleRepositoryChanged(const QString& text);
    void handleBrowseTeamSettingsFile();
    void handleTeamSettingsFileChanged(const QString& text);

private:
    struct Data;
    Data* d;
};

} // namespace FirmwareBase
