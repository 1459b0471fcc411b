#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designitems.h>

#include <corvexacore/corvexacategory.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Ui {
class DesignArchiveOutputParserDialog;
}

namespace TervalonCore {

class DesignItemFlagsWidget;
using DesignItemFlags = DesignItems;

namespace Interfaces {
class IDesign;
class IDesignArchiveExtension;
} // namespace Interfaces

// "Create Design Archive": the user picks the archive type, the file format,
// the destination, the items and, for examples and templates, the details
// of the archive. The dialog archives nothing and writes only its own
// settings; its caller reads the getters once it was accepted. Plug-ins add
// archive types through the extensions they publish in the object pool.
class TERVALONCORE_EXPORT DesignArchiveOutputParserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DesignArchiveOutputParserDialog(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DesignArchiveOutputParserDialog() override;

    QString archiveType() const;
    QString archiveParameterName() const;
    QString archiveParameterVersion() const;
    QString archiveParameterSummary() const;
    QString archiveParameterDescription() const;
    Core::CorvexaCategory archiveParameterCategory() const;
    QString archiveParameterCategoryText() const;
    QStringList archiveParameterTags() const;
    bool chkVersionSpecific() const;
    bool chkOpenOutputPath() const;
    bool chkAddInstaller() const;
    DesignItemFlags getCheckedItems() const;
    // The destination as QFileInfo splits it, in the letter case shown.
    QString destinationFileName() const;
    QString destinationFileBaseName() const;
    QString destinationPath() const;
    QString destinationFilePath() const;
    QString currentExtension() const;
    Interfaces::IDesignArchiveExtension* getCurrentExtensionInterface() const;
    // Why the selected format cannot hold a design folder; empty when it can.
    static QString unsupportedFormatReason(const QString& format_name);

    // For archive extensions.
    void setAppendVersionCheckboxVisible(bool visible);
    void setDestinationPathGroupboxVisible(bool visible);
    void setIncludedItemsGroupboxVisible(bool visible);
    void setDestinationPathReadOnly(bool read_only);
    Interfaces::IDesign* design() const { return m_design; }

    // Tests: run() hands the dialog to script in place of showing it; the
    // script's answer tells whether it was accepted.
    bool run();
    // Whether run() can ask anybody: not from the command line or without a
    // screen, unless a test drives the dialog.
    static bool canRun();
    static void setScript(std::function<bool(DesignArchiveOutputParserDialog*)> script);

public slots:
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void openFolderDialog();
    void updateFileFormat();
    void handle_designItemsChanged(TervalonCore::DesignItemFlags design_items);
    void handle_fileFormatChanged(const QString& new_format);
    void handle_destinationFileChanged(const QString& new_destination);
    void updateDestinationFilePath();
    void on_chkAppendVersionNumber_toggled(bool checked);

private:
    void setOkEnabled(bool enabled);
    void takeExtensionWidget();

    Ui::DesignArchiveOutputParserDialog* ui;
    Interfaces::IDesign* m_design;
    DesignItemFlagsWidget* itemsWidget = nullptr;
    QString archivePath;
    QString lastArchiveType;
    QList<Interfaces::IDesignArchiveExtension*> extensions;
    QWidget* extensionWidget = nullptr;
};

} // namespace TervalonCore
