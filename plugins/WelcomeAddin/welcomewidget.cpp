/*
 * Fills the page from three places: recent lists read through the functions in m_sources, example
 * and tutorial descriptors loaded from disk, and a news feed fetched over the network. Rows carry
 * what a later click needs: a tool tip holds the path or the descriptor key, and a news cell holds
 * its link in the user role. Two hashes own the descriptors under those same keys. The feed is
 * asynchronous: fetchRssFeed empties the table and sends the request, replyFinished accepts the
 * current reply, and the parser appends the rows.
 */
#include "welcomewidget.h"

#include "ui_welcomewidget.h"
#include "uniformlistwidget.h"

#include <appcore/tervalonmanager.h>
#include <archiving/archiveddesigndescriptor.h>
#include <archiving/tutorialdescriptor.h>
#include <corvexacore/fileutils.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <editors/editormanager.h>
#include <logging/logger.h>
#include <manager/designmanager.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTreeView>

namespace Plugins {
namespace Welcome {

using namespace TervalonCore;

namespace {

// Marks the replies to feed requests, because the network manager is shared and reports the
// replies of its other users too.
const char* const kFeedReplyProperty = "welcomeNewsFeedReply";
const QColor kTextColor(QStringLiteral("#2E2E2E"));

// The address is built on first use and returned by reference, so getter and setter work on one
// value. A page copies it when it is constructed; a later change does not reach that page.
QUrl& defaultFeedUrlStorage()
{
    static QUrl url(QStringLiteral("http://news.tervalon.org/?feed=rss2"));
    return url;
}

// An empty path means that no folder was set; defaultConfigPath then works out the folder beside
// the program at each call.
QString& defaultConfigPathStorage()
{
    static QString path;
    return path;
}

QFont smallFont()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    return font;
}

// Text from outside that a view may show as rich text (tool tips do when
// the text looks like markup) is escaped so that it shows literally.
QString literalToolTip(const QString& text)
{
    // Plain text must stay unescaped, or a link with "&" in it would show "&amp;" in the tool tip.
    return Qt::mightBeRichText(text) ? text.toHtmlEscaped() : text;
}

// Only web addresses leave the program: a link of any other scheme opens
// nothing.
bool openWebLink(const QString& link)
{
    // Strict mode rejects a malformed link instead of repairing it. A file link then fails on its
    // scheme, and an http link without a host on the last test.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace

WelcomeSources WelcomeSources::managers()
{
    // Each function looks its manager up when it is called, not here, so building this struct
    // touches none of them.
    WelcomeSources s;
    s.designIds = [] { return DesignManager::instance()->recentDesignIDs(); };
    s.designPaths = [] { return DesignManager::instance()->recentDesignPaths(); };
    s.designTypes = [] { return DesignManager::instance()->recentDesignTypes(); };
    s.designTypeIcon = [](const QString& type) { return DesignManager::instance()->designTypeIcon(type); };
    s.projectNames = [] { return ProjectManagement::ProjectManager::instance()->recentProjectNames(); };
    s.projectPaths = [] { return ProjectManagement::ProjectManager::instance()->recentProjectPaths(); };
    s.filePaths = [] { return EditorManager::instance()->recentFilePaths(); };
    s.openDesign = [](const QString& path) {
        DesignManager::instance()->addDesignFromFile(
            path, QString(), AllDesignItems,
            Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
    };
    s.openProject = [](const QString& path) { ProjectManagement::ProjectManager::instance()->openProject(path); };
    s.openFile = [](const QString& path) { EditorManager::instance()->createEditorForPath(path, nullptr, QString(), true, true); };
    s.showNewDesign = [] { DesignManager::instance()->showWidgetNewDesign(); };
    s.refreshDesignData = [] { DesignManager::instance()->refreshRecentDesignData(); };
    return s;
}

WelcomeWidget::WelcomeWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::WelcomeWidget), m_sources(WelcomeSources::managers()), m_feedUrl(defaultFeedUrl())
{
    // The slots named on_..._... have no connect call in this constructor: setupUi connects them
    // by object name. Renaming such a slot or its widget in the form still compiles but cuts the
    // link at run time. The refresh calls below also need the widgets made here.
    ui->setupUi(this);
    ui->btnRefreshWhatsNew->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));
    ui->btnAddImportDesign->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    ui->btnRefreshRecentDesigns->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));

    QPalette pal = palette();
    // All three groups are set so that the page stays white when its window loses the focus or is
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Window, Qt::white);
    }
    setPalette(pal);
    // Without this a child widget shows its parent's background, and the white Window colour would
    // not be painted.
    setAutoFillBackground(true);

    styleTabWidget();
    ui->lblApplicationLogo->setPixmap(QPixmap(QStringLiteral(":/images/logo_text_only.png")));

    const QString subject = QCoreApplication::applicationName() + QStringLiteral(" v")
                            + QCoreApplication::applicationVersion() + QStringLiteral(" Feedback");
    QUrl mail(QStringLiteral("mailto:feedback@tervalon.org"));
    // Encoding keeps a space or "&" in the program name inside the subject: "App v2 Feedback"
    // becomes "App%20v2%20Feedback". The finished address is escaped once more below because it
    // sits in an HTML attribute.
    mail.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    ui->lblFeedback->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QString::fromLatin1(mail.toEncoded()).toHtmlEscaped(), tr("Feedback")));

    // The signals connected below report later changes, so the lists are read once here to show
    // what already exists.
    refreshRecentDesigns();
    refreshRecentEditors();
    refreshRecentProjects();

    connect(DesignManager::instance(), &DesignManager::recentDesignsChanged, this, &WelcomeWidget::refreshRecentDesigns);
    connect(EditorManager::instance(), &EditorManager::recentFilesChanged, this, &WelcomeWidget::refreshRecentEditors);
    connect(ProjectManagement::ProjectManager::instance(), &ProjectManagement::ProjectManager::recentProjectsChanged,
            this, &WelcomeWidget::refreshRecentProjects);

    // The command-line shell loads this page but never shows it: it asks
    // nothing of the network, where a lookup still running when a script
    // quits would crash the process as it ends.
    if (!TervalonCore::TervalonManager::instance()->commandLineExecutionActive()) {
        // The pointer stays null in a command-line run; fetchRssFeed tests for that before it
        // sends anything.
        m_networkManager = TervalonCore::TervalonManager::instance()->networkAccessManager();
        connect(m_networkManager, &QNetworkAccessManager::finished, this, &WelcomeWidget::replyFinished);
        fetchRssFeed();
    }

    m_examplesRootNode = new CoreGui::TreeNode(tr("Examples and Templates"));
    // As a child of the page the root node is freed after the destructor body, thus after the tree
    // view that shows it.
    m_examplesRootNode->setParent(this);
    m_examplesRootNode->enableCategorizedDisplay(0);
    m_examplesNode = m_examplesRootNode->addNode(tr("Examples"));
    m_examplesNode->setForegroundColor(kTextColor);
    m_examplesNode->enableCategorizedDisplay(0);
    m_templatesNode = m_examplesRootNode->addNode(tr("Templates"));
    m_templatesNode->setForegroundColor(kTextColor);
    m_templatesNode->enableCategorizedDisplay(0);

    m_examplesWidget = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TreeView);
    m_examplesWidget->setWindowFlags(m_examplesWidget->windowFlags() & Qt::FramelessWindowHint);
    m_examplesWidget->setObserverContext(m_examplesRootNode);
    m_examplesWidget->initialize();
    if (QTreeView* tree = m_examplesWidget->findChild<QTreeView*>()) {
        tree->setFrameShape(QFrame::NoFrame);
        tree->header()->hide();
    }
    handleExamplesClicked(m_examplesWidget->selectedObjects());
    connect(m_examplesWidget, &CoreGui::ObserverWidget::doubleClickRequest, this, &WelcomeWidget::handleExamplesDoubleClicked);
    connect(m_examplesWidget, &CoreGui::ObserverWidget::selectedObjectsChanged, this, &WelcomeWidget::handleExamplesClicked);
    // A widget can hold one layout, and Qt refuses a second, so the one from the form goes first.
    // Deleting null does nothing if the form set none.
    delete ui->widgetExamplesHolder->layout();
    auto* examplesLayout = new QHBoxLayout(ui->widgetExamplesHolder);
    examplesLayout->setContentsMargins(0, 0, 0, 0);
    examplesLayout->addWidget(m_examplesWidget);
    // Must follow the creation of the nodes and of the tree view, since it adds items to the
    // former and expands the latter.
    populateExamples();

    delete ui->widgetTutorialsHolder->layout();
    auto* tutorialsLayout = new QHBoxLayout(ui->widgetTutorialsHolder);
    tutorialsLayout->setContentsMargins(0, 0, 0, 0);
    m_tutorialsWidget = new UniformListWidget;
    connect(m_tutorialsWidget, &QListWidget::itemDoubleClicked, this, &WelcomeWidget::handleTutorialsDoubleClicked);
    connect(m_tutorialsWidget, &QListWidget::itemClicked, this, &WelcomeWidget::handleTutorialsClicked);
    m_tutorialsWidget->setFrameShape(QFrame::NoFrame);
    tutorialsLayout->addWidget(m_tutorialsWidget);
    populateTutorials();
}

WelcomeWidget::~WelcomeWidget()
{
    if (m_feedReply) {
        QNetworkReply* reply = m_feedReply;
        // abort() emits finished at once. Clearing the pointer and disconnecting first keeps
        // replyFinished from running on a page that is being destroyed. As that slot no longer
        // frees the reply, deleteLater does it here.
        m_feedReply = nullptr;
        disconnect(m_networkManager, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    // The tree view goes while ui and the descriptors still exist, because its selection signal
    // leads to handleExamplesClicked, which uses both.
    delete m_examplesWidget;
    m_examplesWidget = nullptr;
    // The hashes own their descriptors; the pointers given out by exampleDescriptor and
    // tutorialDescriptor end with the page.
    qDeleteAll(m_exampleDescriptors);
    qDeleteAll(m_tutorialDescriptors);
    delete ui;
}

QUrl WelcomeWidget::defaultFeedUrl()
{
    return defaultFeedUrlStorage();
}

void WelcomeWidget::setDefaultFeedUrl(const QUrl& url)
{
    defaultFeedUrlStorage() = url;
}

QString WelcomeWidget::defaultConfigPath()
{
    const QString& path = defaultConfigPathStorage();
    return path.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/config") : path;
}

void WelcomeWidget::setDefaultConfigPath(const QString& path)
{
    defaultConfigPathStorage() = path;
}

// Replaces all the functions at once and reads the lists again. The reading functions must be set,
// since calling an empty std::function throws. The managers' change signals stay connected, so a
// later signal refreshes the page from the new functions.
void WelcomeWidget::setSources(const WelcomeSources& sources)
{
    m_sources = sources;
    refreshRecentDesigns();
    refreshRecentEditors();
    refreshRecentProjects();
}

void WelcomeWidget::styleTabWidget() { }

// ---------------------------------------------------------------- recent lists

void WelcomeWidget::fillList(QListWidget* list, const QStringList& texts, const QStringList& paths,
                             const QString& placeholder, const std::function<QIcon(int, const QString&)>& iconFor)
{
    // The placeholder gets no tool tip, so itemPath returns an empty string for it and a double
    // click opens nothing. Rows are appended, which is why each caller clears its list first.
    if (texts.isEmpty()) {
        auto* item = new QListWidgetItem(placeholder, list);
        item->setForeground(QBrush(kTextColor));
        item->setFont(smallFont());
        return;
    }
    // An entry without text is skipped, but i still counts it, so path and icon stay matched to
    // their text. With the texts "A", "" and "C", the second row shown takes path 2 and icon 2,
    // not 1.
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        // value() gives an empty path if the list is too short, where at() would be out of range.
        const QString path = paths.value(i);
        auto* item = new QListWidgetItem(texts.at(i), list);
        // A path that no longer exists is shown in red but kept in the list.
        item->setForeground(QBrush(QFileInfo::exists(path) ? kTextColor : QColor(Qt::red)));
        item->setFont(smallFont());
        // This is more than a hint: the click handlers read the path back from the tool tip
        // through itemPath.
        item->setToolTip(path);
        item->setIcon(iconFor(i, path));
    }
}

void WelcomeWidget::refreshRecentDesigns()
{
    ui->listRecentDesigns->clear();
    const QStringList ids = m_sources.designIds();
    const QStringList paths = m_sources.designPaths();
    // Ids and paths belong together by index, so lists of different length cannot be matched. The
    // error is logged and the list stays empty, without the placeholder.
    if (ids.size() != paths.size()) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                tr("Recent design data corrupt, not displaying it in welcome screen."));
        return;
    }
    const QStringList types = m_sources.designTypes();
    fillList(ui->listRecentDesigns, DesignManager::recentDesignLabels(ids, paths), paths, tr("No recent designs"),
             [this, &types](int i, const QString&) {
                 // Types are not part of the length check above: a missing or empty one falls back
                 // to the custom design icon. Holding types by reference works because fillList
                 // calls this before it returns.
                 const QString type = types.value(i);
                 return m_sources.designTypeIcon(type.isEmpty() ? QStringLiteral("Custom Design") : type);
             });
}

void WelcomeWidget::refreshRecentProjects()
{
    ui->listRecentProjects->clear();
    const QStringList names = m_sources.projectNames();
    const QStringList paths = m_sources.projectPaths();
    // Same rule as for designs: a name without its path could open the wrong project, so nothing
    // is listed.
    if (names.size() != paths.size()) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                tr("Recent projects data corrupt, not displaying it in welcome screen."));
        return;
    }
    fillList(ui->listRecentProjects, names, paths, tr("No recent projects"),
             [this](int, const QString& path) { return m_iconProvider.icon(QFileInfo(path)); });
}

void WelcomeWidget::refreshRecentEditors()
{
    ui->listRecentEditors->clear();
    const QStringList paths = m_sources.filePaths();
    QStringList names;
    // Names are derived from the paths, so both lists have the same length and need no check. A
    // path that ends in a slash has an empty file name, and fillList skips it.
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    fillList(ui->listRecentEditors, names, paths, tr("No recent files"),
             [this](int, const QString& path) { return m_iconProvider.icon(QFileInfo(path)); });
}

static QString itemPath(QListWidgetItem* item)
{
    // A null item gives an empty string, which the callers treat as nothing to open or select.
    return item ? item->data(Qt::ToolTipRole).toString() : QString();
}

void WelcomeWidget::on_listRecentDesigns_itemDoubleClicked(QListWidgetItem* item)
{
    // The path is copied out before the call: opening a design can change the recent list, and the
    // refresh that follows deletes the item.
    const QString path = itemPath(item);
    if (!path.isEmpty())
        m_sources.openDesign(path);
}

void WelcomeWidget::on_listRecentProjects_itemDoubleClicked(QListWidgetItem* item)
{
    const QString path = itemPath(item);
    if (!path.isEmpty())
        m_sources.openProject(path);
}

void WelcomeWidget::on_listRecentEditors_itemDoubleClicked(QListWidgetItem* item)
{
    const QString path = itemPath(item);
    if (!path.isEmpty())
        m_sources.openFile(path);
}

void WelcomeWidget::on_btnAddImportDesign_clicked()
{
    m_sources.showNewDesign();
}

void WelcomeWidget::on_btnRefreshRecentDesigns_clicked()
{
    m_sources.refreshDesignData();
    // Redraws the list even if refreshing the data emits no change signal.
    refreshRecentDesigns();
}

// ---------------------------------------------------------------- examples and tutorials

QString WelcomeWidget::richTextFormatted(const QString& text) const
{
    // The text is inserted as markup, so line breaks and bold from the callers take effect; names
    // and paths have to arrive escaped. Joining with + leaves a "%1" inside the text as it is.
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                          "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
                          "p, li { white-space: pre-wrap; }\n"
                          "</style></head><body style=\" font-family:'Segoe UI'; font-size:9pt; font-weight:400; "
                          "font-style:normal;\">\n"
                          "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                          "-qt-block-indent:0; text-indent:0px;\"><span>")
           + text + QStringLiteral("</span></p></body></html>");
}

void WelcomeWidget::populateExamples()
{
    const QString folder = defaultConfigPath() + QStringLiteral("/examples");
    m_examplesNode->startProcessingCycle();
    // A missing folder gives an empty list and therefore an empty tree, not an error. NoSort
    // leaves the order to the file system.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.tva.xml")},
                                                             QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        auto* descriptor = new ArchivedDesignDescriptor;
        if (!descriptor->loadFromFile(entry.filePath())) {
            delete descriptor;
            continue;
        }
        // The same string serves as tool tip and hash key. If the two were formed differently, a
        // click would no longer find its descriptor.
        const QString key = Core::FileUtils::toNativeSeparators(entry.filePath());
        // The loaded path is taken as relative to the examples folder: "amp.tva" becomes that
        // folder plus "amp.tva". It is completed before the descriptor is stored, so the double
        // click can use it directly.
        descriptor->setPath(folder + QDir::separator() + descriptor->path());
        CoreGui::TreeItem* item = nullptr;
        if (descriptor->type() == ArchivedDesignDescriptor::ArchiveExample)
            item = m_examplesNode->addItem(descriptor->archiveName(), descriptor->category());
        else if (descriptor->type() == ArchivedDesignDescriptor::ArchiveTemplate)
            item = m_templatesNode->addItem(descriptor->archiveName(), descriptor->category());
        // A type that is neither example nor template gets no item. Its descriptor is freed here
        // because no hash will own it.
        if (!item) {
            delete descriptor;
            continue;
        }
        item->setForegroundColor(kTextColor);
        QFont font = item->getFont();
        font.setPointSize(9);
        item->setFont(font);
        item->setToolTip(key);
        // insert() replaces the pointer without freeing it, so an earlier descriptor under this
        // key is deleted first. For a new key, value() is null and the delete does nothing.
        delete m_exampleDescriptors.value(key);
        m_exampleDescriptors.insert(key, descriptor);
    }
    m_examplesNode->endProcessingCycle(true);
    m_examplesWidget->viewExpandAll();
    handleExamplesClicked(m_examplesWidget->selectedObjects());
}

void WelcomeWidget::populateTutorials()
{
    const QString folder = defaultConfigPath() + QStringLiteral("/tutorials");
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.tvt.xml")},
                                                             QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        auto* descriptor = new TutorialDescriptor;
        if (!descriptor->loadFromFile(entry.filePath())) {
            delete descriptor;
            continue;
        }
        const QString key = Core::FileUtils::toNativeSeparators(entry.filePath());
        delete m_tutorialDescriptors.value(key);
        // The descriptor's path is stored as loaded, unlike that of an example, because it may be
        // a web address; the double click resolves it.
        m_tutorialDescriptors.insert(key, descriptor);
        auto* item = new QListWidgetItem(descriptor->tutorialName(), m_tutorialsWidget);
        // Any other type is still listed, just without an icon.
        if (descriptor->type() == TutorialDescriptor::TutorialVideo)
            item->setIcon(QIcon(QStringLiteral(":/video_128x128.png")));
        else if (descriptor->type() == TutorialDescriptor::TutorialSlideshow)
            item->setIcon(QIcon(QStringLiteral(":/presentation_128x128.png")));
        item->setToolTip(key);
        item->setForeground(QBrush(kTextColor));
    }
    // No item means no selection, so the description starts with the prompt to select a tutorial.
    handleTutorialsClicked(nullptr);
}

void WelcomeWidget::handleExamplesClicked(const QList<QObject*>& objects)
{
    // Just the first selected object counts. Anything that is not a tree item gives null from the
    // cast and shows the prompt, like an empty selection.
    auto* item = objects.isEmpty() ? nullptr : qobject_cast<CoreGui::TreeItem*>(objects.first());
    QString text;
    if (!item)
        text = tr("Please select an example or template.");
    else if (ArchivedDesignDescriptor* descriptor = m_exampleDescriptors.value(item->getToolTip()))
        text = descriptor->printSummary(QStringLiteral("<br>"));
    else
        text = tr("Failed to find parameters for selection.");
    ui->txtExampleDescription->setHtml(richTextFormatted(text));
}

void WelcomeWidget::handleExamplesDoubleClicked(QObject* object)
{
    auto* item = qobject_cast<CoreGui::TreeItem*>(object);
    if (!item)
        return;
    ArchivedDesignDescriptor* descriptor = m_exampleDescriptors.value(item->getToolTip());
    if (!descriptor)
        return;
    // Turns a path under a relative configuration folder into an absolute one, based on the
    // current directory.
    m_sources.openDesign(QFileInfo(descriptor->path()).absoluteFilePath());
}

void WelcomeWidget::handleTutorialsClicked(QListWidgetItem* item)
{
    const QString key = itemPath(item);
    QString text;
    if (key.isEmpty())
        text = tr("Please select a tutorial.");
    else if (TutorialDescriptor* descriptor = m_tutorialDescriptors.value(key))
        text = descriptor->printSummary(QStringLiteral("<br>"));
    else
        text = tr("Failed to find parameters for selection.");
    ui->txtTutorialDescription->setHtml(richTextFormatted(text));
}

void WelcomeWidget::handleTutorialsDoubleClicked(QListWidgetItem* item)
{
    const QString key = itemPath(item);
    // An empty key or one without a descriptor ends the call before anything is opened.
    TutorialDescriptor* descriptor = key.isEmpty() ? nullptr : m_tutorialDescriptors.value(key);
    if (!descriptor)
        return;
    const QString location = descriptor->path();
    const QString scheme = QUrl(location).scheme().toLower();
    // Stays empty when the tutorial was handed over. Otherwise it holds markup for the description
    // box, so addresses and file names are escaped as they are put in.
    QString why;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!QDesktopServices::openUrl(QUrl(location)))
            why = tr("No web browser could be started for %1.").arg(location.toHtmlEscaped());
    } else {
        // A local tutorial lies relative to its descriptor file: key
        // "/cfg/tutorials/intro.tvt.xml" with location "intro.pdf" gives
        // "/cfg/tutorials/intro.pdf".
        const QString file = QFileInfo(key).path() + QDir::separator() + location;
        if (!QFileInfo(file).isFile())
            why = tr("Its file is missing: %1").arg(QDir::toNativeSeparators(file).toHtmlEscaped());
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            why = tr("No application on this computer is set up to show %1.")
                      .arg(QDir::toNativeSeparators(file).toHtmlEscaped());
    }
    // Said where the user looks, not only on the terminal.
    if (!why.isEmpty())
        ui->txtTutorialDescription->setHtml(richTextFormatted(
            tr("<b>The tutorial \"%1\" cannot be opened.</b><br>%2")
                .arg(descriptor->tutorialName().toHtmlEscaped(), why)));
}

// ---------------------------------------------------------------- news feed

void WelcomeWidget::on_btnRefreshWhatsNew_clicked()
{
    fetchRssFeed();
}

void WelcomeWidget::fetchRssFeed()
{
    // Drops unread data and any error left from the last feed, so the next reply is parsed as a
    // fresh document.
    m_xml.clear();
    QTableWidget* table = ui->tableNewsFeed;
    table->clear();
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->hide();
    table->setColumnCount(2);
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Setting the mode of a section that does not exist is an error in Qt, hence the count. The
    // title column takes the width the date column leaves.
    if (table->horizontalHeader()->count() > 0)
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    // A new fetch abandons the one still out, so that only the latest reply
    // fills the table.
    if (QNetworkReply* previous = m_feedReply) {
        // Cleared before abort(), which emits finished at once: replyFinished then sees a reply
        // that is no longer current and frees it. In the other order the cancelled fetch would add
        // an error row.
        m_feedReply = nullptr;
        previous->abort();
    }
    if (!m_networkManager)
        return;
    // The address is read at each fetch, so setFeedUrl takes effect with the next one.
    QNetworkRequest request(m_feedUrl);
    request.setRawHeader("User-Agent", QCoreApplication::applicationName().toUtf8());
    QNetworkReply* reply = m_networkManager->get(request);
    // The mark has to be set before control returns to the event loop, because replyFinished
    // ignores a reply without it.
    reply->setProperty(kFeedReplyProperty, true);
    m_feedReply = reply;
}

void WelcomeWidget::replyFinished(QNetworkReply* reply)
{
    // The shared manager reports every reply; those of other users stay
    // untouched. Replies are recognised by object, so redirects count too.
    if (!reply || !reply->property(kFeedReplyProperty).toBool())
        return;
    if (reply != m_feedReply) {
        // An abandoned reply ends here and adds no row. deleteLater is needed since the reply may
        // still be in the middle of emitting its signal.
        reply->deleteLater();
        return;
    }
    m_feedReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        // A network error is shown as a row of its own. Its link is empty, so a double click on it
        // does nothing.
        addNewFeedItem(reply->errorString(), QString(), QString(),
                       QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")));
    } else {
        m_xml.addData(reply->readAll());
        parseRssFeedXml();
        if (ui->tableNewsFeed->horizontalHeader()->count() > 1)
            ui->tableNewsFeed->resizeColumnToContents(1);
    }
    reply->deleteLater();
}

void WelcomeWidget::parseRssFeedXml()
{
    const QIcon rssIcon(QPixmap(QStringLiteral(":/rss_22x22.png")));
    // atEnd() also becomes true after a parse error, so a broken document ends the loop.
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (m_xml.name() == QLatin1String("item")) {
                // The channel has a title and link of its own ahead of the items. Without this
                // reset they would be joined to the front of the first item's texts.
                m_titleString.clear();
                m_linkString.clear();
                m_pubDateString.clear();
            }
            m_currentTag = m_xml.name().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (m_xml.name() == QLatin1String("item")) {
                addNewFeedItem(m_titleString, m_linkString, m_pubDateString, rssIcon);
                m_titleString.clear();
                m_linkString.clear();
                m_pubDateString.clear();
            }
        } else if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
            // Text is appended because one element can arrive in several pieces, for example when
            // plain text is followed by a CDATA section.
            if (m_currentTag == QLatin1String("title")) {
                m_titleString += m_xml.text();
            } else if (m_currentTag == QLatin1String("link")) {
                m_linkString += m_xml.text();
            } else if (m_currentTag == QLatin1String("pubDate")) {
                m_pubDateString += m_xml.text();
                // Cuts the six characters of a zero offset: "10:15:00 +0000" becomes "10:15:00".
                // Another offset such as "+0200" stays visible, since the time would be misread
                // without it.
                const int at = m_pubDateString.indexOf(QLatin1String(" +0000"));
                if (at >= 0)
                    m_pubDateString.remove(at, 6);
            }
        }
    }
    // The whole reply is in the reader, so a document that ends early is
    // broken as well: the user is told, the rows read so far stay.
    if (m_xml.hasError()) {
        qWarning() << "XML ERROR:" << m_xml.lineNumber() << ": " << m_xml.errorString();
        addNewFeedItem(tr("The news feed could not be read: %1").arg(m_xml.errorString()), QString(), QString(),
                       QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")));
    }
}

void WelcomeWidget::addNewFeedItem(const QString& title, const QString& link, const QString& date, const QIcon& icon)
{
    // An item without a title would be a blank row, so it is dropped together with its link.
    if (title.isEmpty())
        return;
    QTableWidget* table = ui->tableNewsFeed;
    const int row = table->rowCount();
    // The row must exist before setItem is called, as the table does not grow to fit an item.
    table->insertRow(row);
    const QString tip = literalToolTip(link);

    auto* titleItem = new QTableWidgetItem(title);
    titleItem->setForeground(QBrush(kTextColor, Qt::SolidPattern));
    titleItem->setIcon(icon);
    // Both cells carry the link because a double click reports the cell that was hit. The raw link
    // is kept here; the escaped form is for the tool tip.
    titleItem->setData(Qt::UserRole, link);
    titleItem->setToolTip(tip);
    QFont font = titleItem->font();
    font.setPointSize(9);
    titleItem->setFont(font);
    // With editing off, a double click opens the link instead of starting an editor in the cell.
    titleItem->setFlags(titleItem->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, 0, titleItem);

    auto* dateItem = new QTableWidgetItem(date);
    dateItem->setForeground(QBrush(kTextColor, Qt::SolidPattern));
    dateItem->setData(Qt::UserRole, link);
    dateItem->setToolTip(tip);
    dateItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont dateFont = dateItem->font();
    dateFont.setPointSize(9);
    dateItem->setFont(dateFont);
    dateItem->setFlags(dateItem->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, 1, dateItem);

    table->setRowHeight(row, 17);
}

void WelcomeWidget::on_tableNewsFeed_itemDoubleClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    // The link comes from the feed, so it passes through openWebLink, which turns away schemes
    // other than http and https.
    const QString link = item->data(Qt::UserRole).toString();
    if (!link.isEmpty())
        openWebLink(link);
}

} // namespace Welcome
} // namespace Plugins
