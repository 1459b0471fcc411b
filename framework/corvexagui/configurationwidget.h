#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QAbstractButton;
class QTabWidget;

namespace Ui {
class ConfigurationWidget;
}

namespace CoreGui {

namespace Interfaces {
class IConfigPage;
}

// The settings window: the configuration pages of the object pool (or a given
// list) grouped by category. A page is initialised once, just before it is
// first shown; Apply and OK apply every page that has been initialised, so a
// page the user never opened is never written from an empty form.
class CORVEXA_EXPORT ConfigurationWidget : public QWidget
{
    Q_OBJECT

public:
    // Only one display exists: a list of groups beside the pages.
    enum DisplayMode { DisplayGroupList = 0 };

    explicit ConfigurationWidget(int displayMode = DisplayGroupList, QWidget* parent = nullptr);
    ~ConfigurationWidget() override;

    // With categorised tabs, the pages of one category are tabs of one group;
    // without, every page is its own entry.
    void setCategorizedTabDisplay(bool enabled);
    bool categorizedTabDisplay() const { return m_categorizedTabs; }

    // An empty list takes every configuration page of the object pool, and
    // pages registered there later as well.
    void initialize(const QList<QObject*>& pages = QList<QObject*>());

    QList<Interfaces::IConfigPage*> pages() const { return m_pages; }
    bool hasPage(const QString& title) const;
    bool setActivePage(const QString& title);
    Interfaces::IConfigPage* activePage() const;
    QString activePageTitle() const;
    // Group entries as the list shows them.
    QStringList groupNames() const;
    bool isPageInitialized(Interfaces::IConfigPage* page) const;

public slots:
    void applyAll();

signals:
    void appliedPage(CoreGui::Interfaces::IConfigPage* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Group
    {
        QString name;
        QIcon icon;
        QList<Interfaces::IConfigPage*> pages;
        QWidget* container = nullptr;
        QTabWidget* tabs = nullptr;
    };

    void addPageObject(QObject* object);
    void handlePoolObjectAdded(QObject* object);
    void rebuild();
    void detachPages();
    void fitGroupListToNames();
    QIcon groupIcon(Interfaces::IConfigPage* page) const;
    void showGroup(int row);
    void ensureInitialized(Interfaces::IConfigPage* page);
    void updateForActivePage();
    void handleButton(QAbstractButton* button);
    void discardUnappliedEdits();
    Interfaces::IConfigPage* pageForWidget(QObject* widget) const;

    Ui::ConfigurationWidget* m_ui;
    bool m_categorizedTabs = false;
    bool m_followPool = false;
    QList<Interfaces::IConfigPage*> m_pages;
    QSet<Interfaces::IConfigPage*> m_initialized;
    QList<Group> m_groups;
};

} // namespace CoreGui
