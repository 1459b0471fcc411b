#pragma once

#include "tervaloncore_global.h"

#include <QDialog>
#include <QList>

namespace Ui {
class VersionChangesDialog;
}

namespace TervalonCore {

class DesignVersionStepInfo;

// The changes between two versions of a design's history: for every version
// after the older one up to the newer one, its descriptions and the
// differences recorded when it was stepped (the comparison with the copy of
// the version before it).
class TERVALONCORE_EXPORT VersionChangesDialog : public QDialog
{
    Q_OBJECT

public:
    // history in the design's order; the two steps may come in any order.
    VersionChangesDialog(const QList<DesignVersionStepInfo*>& history, DesignVersionStepInfo* first,
                         DesignVersionStepInfo* second, QWidget* parent = nullptr);
    ~VersionChangesDialog() override;

    // The report as the user reads it.
    QString changesText() const;

private:
    Ui::VersionChangesDialog* ui;
};

} // namespace TervalonCore
