#pragma once

#include "buildbase_global.h"

#include <builds/buildconfiguration.h>

#include <QMap>
#include <QWidget>

class QAction;
class QListWidget;

namespace Ui {
class BuildConfigurationWidget;
}

namespace Marrowkit {
class DetailsWidget;
}

namespace TervalonCore {
class BuildStepPropertyBrowser;
}

namespace BuildBase {

class BuildStepListWidget;

// The editor of one build configuration: its state and name, the build
// target, its settings, properties and macros, environment, the messages of
// its last refresh and its three step lists. It never runs a build; it turns
// read-only while one runs and deletes itself with its configuration.
class BUILDBASE_EXPORT BuildConfigurationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BuildConfigurationWidget(TervalonCore::BuildConfiguration* configuration, QWidget* parent = nullptr);
    ~BuildConfigurationWidget() override;

    bool readOnly() const;
    void setReadOnly(bool read_only);

    TervalonCore::BuildConfiguration* configuration() const;
    Marrowkit::DetailsWidget* messagesPanel() const;
    QListWidget* messagesList() const;
    TervalonCore::BuildStepPropertyBrowser* propertyBrowser() const;
    QList<BuildStepListWidget*> stepListEditors() const;
    QList<QAction*> moreOptionsActions() const;

public slots:
    void setIsReadOnly();
    void setNotReadOnly();
    void updateMessages(const TervalonCore::RefreshMessages& messages);
    void handleConfigurationRefreshDueNotification();
    void handleBuildConfigurationDeleted();
    void handleConfigurationRefreshStarted();
    void handleConfigurationRefreshCompleted();
    void refresh();
    void saveToFile();
    void loadFromFile();
    void clear();
    void clone();
    void showLastOutdatedEventDescription();
    void showStepColorLegened();

private slots:
    void restoreDefaultState();
    void updateConfigurationName();

private:
    // Qt 6 combo boxes announce a choice's text through currentTextChanged,
    // which init() connects to this.
    void on_cmbBuildTargets_currentIndexChanged(const QString& text);
    void init(TervalonCore::BuildConfiguration* configuration);
    void fillBuildTargets();
    bool confirm(const QString& title, const QString& text);

    struct Data;
    Data* d;
    Ui::BuildConfigurationWidget* m_ui;
};

} // namespace BuildBase
