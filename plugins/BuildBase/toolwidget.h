#pragma once

#include "buildbase_global.h"

#include <marrowkit/fadingpanel.h>

class QToolButton;

namespace BuildBase {

// The fading strip of a step row: disable, sub-steps, more settings, move
// up, move down and remove. The disable button of a disabled step stays
// fully visible while the others fade with the row.
class BUILDBASE_EXPORT ToolWidget : public Marrowkit::FadingPanel
{
    Q_OBJECT

public:
    explicit ToolWidget(QWidget* parent = nullptr);

    void fadeTo(double value) override;
    void setOpacity(double value) override;

    void setBuildStepEnabled(bool enabled);
    bool buildStepEnabled() const { return m_buildStepEnabled; }
    void setUpEnabled(bool enabled);
    void setDownEnabled(bool enabled);
    void setRemoveEnabled(bool enabled);
    void setUpVisible(bool visible);
    void setDownVisible(bool visible);
    void setMoreSettingsVisible(bool visible);
    void setSubProcessesVisible(bool visible);
    void setReadOnly(bool read_only);
    bool readOnly() const { return m_readOnly; }

    QToolButton* disableButton() const { return m_disableButton; }
    QToolButton* upButton() const { return m_upButton; }
    QToolButton* downButton() const { return m_downButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QToolButton* moreSettingsButton() const { return m_moreSettingsButton; }
    QToolButton* subStepsButton() const { return m_subStepsButton; }

signals:
    void disabledClicked();
    void settingsClicked();
    void subProcessClicked();
    void upClicked();
    void downClicked();
    void removeClicked();

private:
    QToolButton* m_subStepsButton;
    QToolButton* m_moreSettingsButton;
    QToolButton* m_upButton;
    QToolButton* m_downButton;
    QToolButton* m_removeButton;
    QToolButton* m_disableButton;
    bool m_buildStepEnabled = true;
    Marrowkit::FadingWidget* m_firstPanel;
    Marrowkit::FadingWidget* m_secondPanel;
    double m_targetOpacity = 0.0;
    bool m_readOnly = false;
};

} // namespace BuildBase
