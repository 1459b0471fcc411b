#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

#include <functional>

class QIcon;
class QListWidget;
class QListWidgetItem;
class QNetworkAccessManager;
class QNetworkReply;
class QTableWidget;
class QTableWidgetItem;
class QTextBrowser;
namespace TervalonCore {
class ArchivedDesignDescriptor;
class TutorialDescriptor;
} // namespace TervalonCore

namespace CoreGui {
class ObserverWidget;
class TreeNode;
} // namespace CoreGui

namespace Plugins {
namespace Welcome {

using TervalonCore::ArchivedDesignDescriptor;
using TervalonCore::TutorialDescriptor;
class UniformListWidget;
namespace Ui {
class WelcomeWidget;
}

// Where the page reads its recent lists and what opens their entries. The
// page uses the design, project and editor managers unless told otherwise.
struct WelcomeSources
{
    std::function<QStringList()> designIds;
    std::function<QStringList()> designPaths;
    std::function<QStringList()> designTypes;
    std::function<QIcon(const QString&)> designTypeIcon;
    std::function<QStringList()> projectNames;
    std::function<QStringList()> projectPaths;
    std::function<QStringList()> filePaths;
    std::function<void(const QString&)> openDesign;
    std::function<void(const QString&)> openProject;
    std::function<void(const QString&)> openFile;
    std::function<void()> showNewDesign;
    std::function<void()> refreshDesignData;

    static WelcomeSources managers();
};

// The page of the Welcome mode: recent projects, designs and files with the
// news feed, the shipped examples and templates, and the tutorials.
class WelcomeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeWidget(QWidget* parent = nullptr);
    ~WelcomeWidget() override;

    // The news feed address; the default is the product's news site. Pages
    // built later use the address set here.
    static QUrl defaultFeedUrl();
    static void setDefaultFeedUrl(const QUrl& url);
    QUrl feedUrl() const { return m_feedUrl; }
    void setFeedUrl(const QUrl& url) { m_feedUrl = url; }

    // The folder that holds "examples" and "tutorials"; the default is
    // "config" beside the program. Pages built later read from it.
    static QString defaultConfigPath();
    static void setDefaultConfigPath(const QString& path);

    void setSources(const WelcomeSources& sources);

    QString richTextFormatted(const QString& text) const;

    ArchivedDesignDescriptor* exampleDescriptor(const QString& key) const { return m_exampleDescriptors.value(key); }
    TutorialDescriptor* tutorialDescriptor(const QString& key) const { return m_tutorialDescriptors.value(key); }
    CoreGui::TreeNode* examplesNode() const { return m_examplesNode; }
    CoreGui::TreeNode* templatesNode() const { return m_templatesNode; }
    CoreGui::ObserverWidget* examplesWidget() const { return m_examplesWidget; }
    UniformListWidget* tutorialsWidget() const { return m_tutorialsWidget; }

public slots:
    void fetchRssFeed();

private slots:
    void refreshRecentProjects();
    void refreshRecentDesigns();
    void refreshRecentEditors();
    void replyFinished(QNetworkReply* reply);
    void on_listRecentProjects_itemDoubleClicked(QListWidgetItem* item);
    void on_listRecentDesigns_itemDoubleClicked(QListWidgetItem* item);
    void on_listRecentEditors_itemDoubleClicked(QListWidgetItem* item);
    void on_tableNewsFeed_itemDoubleClicked(QTableWidgetItem* item);
    void handleTutorialsDoubleClicked(QListWidgetItem* item);
    void handleTutorialsClicked(QListWidgetItem* item);
    void handleExamplesDoubleClicked(QObject* object);
    void handleExamplesClicked(const QList<QObject*>& objects);
    void on_btnRefreshWhatsNew_clicked();
    void on_btnAddImportDesign_clicked();
    void on_btnRefreshRecentDesigns_clicked();

private:
    void styleTabWidget();
    void parseRssFeedXml();
    void addNewFeedItem(const QString& title, const QString& link, const QString& date, const QIcon& icon);
    void populateExamples();
    void populateTutorials();
    void fillList(QListWidget* list, const QStringList& texts, const QStringList& paths, const QString& placeholder,
                  const std::function<QIcon(int, const QString&)>& iconFor);

    Ui::WelcomeWidget* ui;
    WelcomeSources m_sources;
    QFileIconProvider m_iconProvider;
    QNetworkAccessManager* m_networkManager = nullptr;
    QPointer<QNetworkReply> m_feedReply;
    QUrl m_feedUrl;
    QXmlStreamReader m_xml;
    QString m_linkString;
    QString m_pubDateString;
    QString m_titleString;
    QString m_currentTag;
    CoreGui::ObserverWidget* m_examplesWidget = nullptr;
    CoreGui::TreeNode* m_examplesRootNode = nullptr;
    CoreGui::TreeNode* m_examplesNode = nullptr;
    CoreGui::TreeNode* m_templatesNode = nullptr;
    UniformListWidget* m_tutorialsWidget = nullptr;
    QHash<QString, TutorialDescriptor*> m_tutorialDescriptors;
    QHash<QString, ArchivedDesignDescriptor*> m_exampleDescriptors;
};

} // namespace Welcome
} // namespace Plugins
