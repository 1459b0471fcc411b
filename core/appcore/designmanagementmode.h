#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/imode.h>

#include <QObject>

namespace TervalonCore {

// The workbench's "Designs" mode: the page of the main window on which
// designs are managed. Its page is the design manager's management widget,
// and the first initialisation of the mode sets the design manager up with
// all its graphical parts.
class TERVALONCORE_EXPORT DesignManagementMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    static constexpr int ModeId = 101;

    explicit DesignManagementMode(QObject* parent = nullptr);
    ~DesignManagementMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // The design manager's widget; an empty widget while it has none.
    QWidget* modeWidget() override;
    // Sets the design manager up once; later calls change nothing.
    void initializeMode() override;
    QIcon modeIcon() const override;
    QString modeName() const override;
    QString contextString() const override;
    int modeID() const override { return ModeId; }

    bool isInitialized() const;

private:
    struct Data;
    Data* d;
};

} // namespace TervalonCore
