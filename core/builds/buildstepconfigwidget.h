#pragma once

#include "tervaloncore_global.h"

#include <QWidget>

namespace TervalonCore {

// The widget a step shows below its summary line in the build management
// window; plug-in configurations derive their general settings pages from it
// too.
class TERVALONCORE_EXPORT BuildStepConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BuildStepConfigWidget(QWidget* parent = nullptr);
    ~BuildStepConfigWidget() override;

    virtual QString summaryText() const = 0;
    virtual QString additionalSummaryText() const { return QString(); }
    virtual QString displayName() const = 0;
    // False: the window shows the summary line only.
    virtual bool showWidget() const { return true; }
    // False, and nothing signalled, when the state does not change.
    virtual bool setReadOnly(bool read_only);
    bool isReadOnly() const { return m_readOnly; }

signals:
    void updateSummary();
    void updateAdditionalSummary();
    void readOnlyStateChanged(bool read_only);

private:
    bool m_readOnly = false;
};

} // namespace TervalonCore
