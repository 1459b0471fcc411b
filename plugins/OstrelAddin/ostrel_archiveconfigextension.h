#pragma once

#include <interfaces/idesignarchiveextension.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

namespace Ui {
class Ostrel_ArchiveConfigExtension;
}

namespace OstrelAddin {

// The "Harl Config Package" archive type of the design archive dialog: a
// design archive named by the site's package scheme (package type, project
// code, design type, sequence number and revision) and placed where the
// design's structure keeps archives. One widget serves every dialog.
class Ostrel_ArchiveConfigExtension : public QWidget, public TervalonCore::Interfaces::IDesignArchiveExtension
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignArchiveExtension)

public:
    explicit Ostrel_ArchiveConfigExtension(QWidget* parent = nullptr);
    ~Ostrel_ArchiveConfigExtension() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* extensionWidget() override { return this; }
    QString archiveType() const override;
    QString destinationPathOnActivation() const override { return destinationPath; }
    void setArchiveDialogWidget(TervalonCore::DesignArchiveOutputParserDialog* dialog) override;
    void updateArchiveDialogWidget() override;
    TervalonCore::DesignItems archiveDesignItems() const override;
    bool archiveIncludeInstaller() const override { return true; }

    // The package name of the current fields, without folder or extension.
    QString packageName() const;

signals:
    void destinationPathChanged(const QString& new_destination_path) override;

public slots:
    // The destination is computed here, never taken from the dialog.
    void handleDestinationPathChanged(const QString& new_destination_path) override;
    void updatePackageName();
    void handlePackageTypeChange();

private:
    bool projectCodeIsSafe() const;

    Ui::Ostrel_ArchiveConfigExtension* ui;
    QPointer<TervalonCore::DesignArchiveOutputParserDialog> archiveDialog;
    QString destinationPath;
    QMap<QString, QString> firmwareDesignTypes;
    QMap<QString, QString> softwareDesignTypes;
};

} // namespace OstrelAddin
