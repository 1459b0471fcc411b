#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QColor>
#include <QWidget>

class QToolButton;

namespace Ui {
class ConfigPageDesignsDisplayOptions;
}

namespace TervalonCore {

// The "Display Options" page of the "Designs" settings: the path display of
// design items, the colours of existing and missing files and folders, and
// the default display mode of item views.
class TERVALONCORE_EXPORT ConfigPageDesignsDisplayOptions : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageDesignsDisplayOptions(const QString& settingsPath, QWidget* parent = nullptr);
    ~ConfigPageDesignsDisplayOptions() override;

    void configPageApply() override { writeSettings(); }
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    QColor colorFileExisting() const { return m_colorExisting; }
    QColor colorFileNotExisting() const { return m_colorNotExisting; }

protected:
    void changeEvent(QEvent* event) override;
    // Asks the user for a colour; false when the dialog was cancelled.
    virtual bool chooseColor(const QColor& initial, QColor* chosen);

private slots:
    void handle_btnExistingColorClicked();
    void handle_btnNotExistingColorClicked();
    void handleDisplayModeChanged(const QString& text);

private:
    void readSettings();
    void writeSettings();
    static void showColor(QToolButton* button, const QColor& color);
    static QColor colorValue(const QVariant& value);

    Ui::ConfigPageDesignsDisplayOptions* m_ui;
    QString m_settingsPath;
    QColor m_colorExisting;
    QColor m_colorNotExisting;
};

} // namespace TervalonCore
