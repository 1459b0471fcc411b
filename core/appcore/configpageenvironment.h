#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace Ui {
class ConfigPageEnvironment;
}

namespace TervalonCore {

// The "General" page of the "Environment" settings: the designs and backups
// folders (standard paths 1 and 0 of the design manager) and the user's
// default author and organisation. A path that is empty, that the file
// systems cannot hold or whose folder cannot be created is shown in red and
// never stored; the previously stored path stays in force.
class TERVALONCORE_EXPORT ConfigPageEnvironment : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    // The design manager's standard paths that this page edits.
    enum StandardPath { BackupsPath = 0, DesignsPath = 1 };

    explicit ConfigPageEnvironment(const QString& settingsPath, QWidget* parent = nullptr);
    ~ConfigPageEnvironment() override;

    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    // The stored path of kind 0 (backups) or 1 (designs), with native
    // separators; the default lies in the application's session folder.
    static QString standardPath(const QString& settingsPath, int kind);
    // Stores path when it differs from the stored one (as paths, ignoring
    // letter case). Returns whether it was stored.
    static bool storeStandardPath(const QString& settingsPath, int kind, const QString& path,
                                  QString* oldPath = nullptr);

    void setRestartRequired(bool required);

public slots:
    void handle_btnPathDesigns();
    void handle_btnPathBackups();
    void handle_txtPathDesignsChanged(const QString& new_path = QString());
    void handle_txtPathBackupsTextChanged(const QString& new_path = QString());
    void handleStandardPathChangedExternally(int standard_path, const QString& new_path);

signals:
    // A standard path was stored by this page; the design manager passes it on.
    void standardPathChanged(int standard_path, const QString& new_path, const QString& old_path);

protected:
    void changeEvent(QEvent* event) override;
    // Asks the user for a folder; empty when cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& start);

private slots:
    void on_btnRestoreDefaultDesignsPath_clicked();
    void on_btnRestoreDefaultBackupsPath_clicked();

private:
    struct PathField
    {
        QLineEdit* edit;
        QLabel* icon;
        QLabel* text;
        QString word;
    };

    PathField field(int kind) const;
    // Shows the state of the field's path; true when it may be stored.
    bool checkPath(const PathField& field);
    void showPathMessage(const PathField& field, const QString& iconPath, const QString& message,
                         bool error);
    bool createMissingFolder(const PathField& field);
    void applyPath(int kind);
    void browse(int kind, const QString& caption);
    void readSettings();
    void writeSettings();

    Ui::ConfigPageEnvironment* m_ui;
    QString m_settingsPath;
};

} // namespace TervalonCore
