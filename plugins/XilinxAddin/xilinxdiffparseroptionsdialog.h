#pragma once

#include "xilinxaddin_global.h"
#include "xilinxdiffscriptwriter.h"

#include <interfaces/designitems.h>

#include <QDialog>

namespace TervalonCore {
class DesignItemFlagsWidget;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

class Ui_DiffParserOptionsDialog;

namespace Plugins {

// The choices for one ISE diff script: where it goes, which kinds of change
// it carries, a custom firmware repository path for the file paths, and what
// happens after it is written. All but the destination are remembered in the
// local settings on OK; the destination is proposed afresh in the design's
// working folder each time.
class XILINXADDIN_EXPORT DiffParserOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    DiffParserOptionsDialog(TervalonCore::Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DiffParserOptionsDialog() override;

    QString destinationPath() const;
    bool useCustomRepositoryPath() const;
    QString customRepositoryPath() const;
    bool checkCopyToClipboard() const;
    bool checkOpenOutputPath() const;
    bool checkOpenOutputFile() const;
    TervalonCore::DesignItems designItemFlags() const { return m_items; }
    // Everything above for the diff script writer.
    XilinxDiffOptions options() const;

    // The proposed destination: "<name>_ise_diff.tcl" where the design's
    // structure puts Tcl files, in the working folder without a structure.
    static QString defaultDestination(TervalonCore::Interfaces::IDesign* design);

public slots:
    void accept() override;
    void open_DestinationFolderDialog();
    void open_CustomRepoPathFolderDialog();
    void handle_designItemsChanged(TervalonCore::DesignItems items);
    void handle_destinationFileChanged(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    TervalonCore::Interfaces::IDesign* m_design;
    TervalonCore::DesignItems m_items;
    Ui_DiffParserOptionsDialog* ui;
    TervalonCore::DesignItemFlagsWidget* m_itemsWidget;
};

} // namespace Plugins
