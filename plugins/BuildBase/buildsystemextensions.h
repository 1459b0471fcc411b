#pragma once

#include "buildbase_global.h"

#include <interfaces/idesignparser.h>

#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;

namespace BuildBase {

class BuildManagementWidget;

// Contributes "Build Design" (command "Design.Build", F5), which opens the
// active design's run window in the right pane of the design-based modes:
// one window per design, made again after it was closed.
class BUILDBASE_EXPORT BuildSystemExtensions : public QObject, public TervalonCore::Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    explicit BuildSystemExtensions(QObject* parent = nullptr);
    ~BuildSystemExtensions() override;

    QList<QAction*> actions(Core::CorvexaCategory category, TervalonCore::DesignIdParameters parameters) const override;

    // The window shown for the design object, while it exists.
    BuildManagementWidget* window(QObject* design) const;

private slots:
    void handle_actionBuildDesign();
    void handleDesignDeleted();
    void handleProjectClosed();

private:
    mutable QAction* m_action = nullptr;
    QMap<QPointer<QObject>, QPointer<BuildManagementWidget>> m_windows;
};

} // namespace BuildBase
