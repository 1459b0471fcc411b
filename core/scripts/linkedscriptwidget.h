#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

namespace TervalonCore {

class AbstractScriptedAction;

// The list of linked scripts. Deleting asks whether the script files go
// from disk too, or only lose their header block (which keeps them from
// being linked again at the next start).
class TERVALONCORE_EXPORT LinkedScriptWidget : public CoreGui::ObserverWidget
{
    Q_OBJECT

public:
    explicit LinkedScriptWidget(DisplayMode display_mode, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = {});

public slots:
    void selectionDelete() override;
    void selectionDeleteAll() override;

private:
    // Both leave the script in the list; failures are logged with the path.
    static void deleteScriptFile(const AbstractScriptedAction* action);
    static void unlinkScriptFile(const AbstractScriptedAction* action);
};

} // namespace TervalonCore
