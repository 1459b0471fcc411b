#pragma once

#include "corvexa_global.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QHelpEngine;
class QTextBrowser;

namespace CoreGui {

// The application's help: compiled help files (.qch) registered into one help
// collection in the session folder, a home page, and requests to show a help
// page, which whoever shows help (a help mode) receives through a signal;
// while nobody takes them, the page opens in a help window of its own.
class CORVEXA_EXPORT HelpManager : public QObject
{
    Q_OBJECT

public:
    explicit HelpManager(QObject* parent = nullptr);
    ~HelpManager() override;

    // Files inside resources (":/...") are copied into the session folder
    // first, because the help engine reads its files from disk.
    void registerFile(const QString& file, bool initializeAfterRegistration = true);
    void registerFiles(const QStringList& files, bool initializeAfterRegistration = true);
    void unregisterFile(const QString& file, bool initializeAfterRegistration = true);
    QStringList registeredFiles() const { return m_files; }

    // Opens the collection and registers the files in it. False with the
    // reasons in error when the collection or a file could not be set up.
    bool initialize(QString* error = nullptr);
    QHelpEngine* helpEngine();
    // The collection file: "help/help_collection.qhc" in the session folder.
    QString collectionFile() const;
    // The namespaces of the documentation now in the collection.
    QStringList registeredNamespaces();

    void setHomePage(const QUrl& url) { m_homePage = url; }
    QUrl homePage() const { return m_homePage; }

    // The help window of pages that no help mode took; null until one opened.
    QTextBrowser* helpWindow() const;

public slots:
    void requestUrlDisplay(const QUrl& url, bool ensureVisible = true);

signals:
    void forwardRequestUrlDisplay(const QUrl& url, bool ensureVisible);
    void registeredFilesChanged(const QStringList& files);

private:
    QString diskCopyOf(const QString& file, QString* error) const;
    void showInHelpWindow(const QUrl& url);

    QStringList m_files;
    QUrl m_homePage;
    QHelpEngine* m_engine = nullptr;
    QPointer<QTextBrowser> m_window;
};

} // namespace CoreGui
