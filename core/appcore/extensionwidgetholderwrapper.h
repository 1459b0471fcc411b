#pragma once

#include "tervaloncore_global.h"

#include <interfaces/extensionwidgetparameters.h>

#include <QWidget>

namespace TervalonCore {

// The place a mode keeps in its layout for one extension-widget pane; the
// core manager docks the pane into the active mode's wrappers.
class TERVALONCORE_EXPORT ExtensionWidgetHolderWrapper : public QWidget
{
    Q_OBJECT

public:
    explicit ExtensionWidgetHolderWrapper(ExtensionWidgetParameters::Location location,
                                          QWidget* parent = nullptr);

    ExtensionWidgetParameters::Location location() const { return m_location; }

public slots:
    // Follows the pane's width (right) or height (bottom).
    void setSize(const QSize& new_size);

private:
    ExtensionWidgetParameters::Location m_location;
};

} // namespace TervalonCore
