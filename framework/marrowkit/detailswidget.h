#pragma once

#include "corvexa_global.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Marrowkit {

class FadingPanel;

// A collapsible panel: a summary line (text, additional text, optionally a
// check box) above one body widget. Clicking the summary's arrow expands or
// collapses the body; without a summary line the body is always shown.
class CORVEXA_EXPORT DetailsWidget : public QWidget
{
    Q_OBJECT

public:
    enum State { Expanded = 0, Collapsed = 1, NoSummary = 2 };

    explicit DetailsWidget(QWidget* parent = nullptr);
    ~DetailsWidget() override;

    void setSummaryText(const QString& text);
    QString summaryText() const;
    void setAdditionalSummaryText(const QString& text);
    QString additionalSummaryText() const;
    void setSummaryFontBold(bool bold);

    // The summary text becomes the check box's label.
    void setUseCheckBox(bool use);
    bool useCheckBox() const { return m_useCheckBox; }
    void setChecked(bool checked);
    bool isChecked() const;

    // The panel takes ownership of the body widget; the previous one is
    // handed back to the caller (without parent).
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_body; }

    // Tools shown at the right of the summary line, fully only while the
    // mouse is over the panel. The panel takes ownership.
    void setToolWidget(FadingPanel* widget);
    FadingPanel* toolWidget() const { return m_toolWidget; }

    void setState(State state);
    void setState(int state) { setState(State(state)); }
    State state() const { return m_state; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

signals:
    void checked(bool checked);
    void expanded(bool expanded);

private:
    void updateControls();

    QToolButton* m_arrow;
    QCheckBox* m_checkBox;
    QLabel* m_summary;
    QLabel* m_additional;
    QWidget* m_summaryRow;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    QPointer<FadingPanel> m_toolWidget;
    State m_state = Collapsed;
    bool m_useCheckBox = false;
};

} // namespace Marrowkit
