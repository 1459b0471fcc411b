#pragma once

#include "../tervaloncore_global.h"
#include "archivetype.h"

#include <logging/logger.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

struct ZipperData;

// The archiver: runs 7za to archive, extract and list archives, and copies or
// moves folders through a store-only temporary archive in the session folder
// so that a copy honours the ignore list. Every operation runs one 7za at a
// time and returns when it has ended, with the event loop turning meanwhile.
// Extraction refuses archives whose entries would land outside the
// destination; copies and moves refuse a destination inside the source.
class TERVALONCORE_EXPORT Zipper : public QObject
{
    Q_OBJECT

public:
    enum ZipMode { CopyMode = 0, CompressMode = 1 };
    Q_ENUM(ZipMode)

    explicit Zipper(const QString& ignore_list = QString(), QObject* parent = nullptr);
    ~Zipper() override;

    // The task that carries each run of 7za and its output; callers give it
    // a parent task, a type or a log engine before an operation.
    Core::Interfaces::ITask* task() const;
    void setIgnoreList(const QString& ignore_list);
    QString ignoreList() const;
    bool busy() const;
    QString recordedMessage() const;
    void clearRecordedMessage();
    int exitCode() const;
    QProcess::ExitStatus lastExitStatus() const;
    QString lastProcessErrorMsg() const;

    static QList<ArchiveType> validArchiveTypes();
    static QMap<QString, QString> validExtensionTypeMap();
    static bool isValidExtension(const QString& extension);
    static bool isValidExtensionTypeCombination(const QString& extension, const QString& name);
    static ArchiveType newArchiveType(const QString& name, const QString& url,
                                      const QString& typeSwitch, const QString& extension);

    // The session folder: it holds 7za's work files and the temporary
    // archive of folder copies.
    static QString sessionPath();
    // A new name for the temporary archive of one folder copy. The name
    // carries the process id, so another instance or the Tcl shell never
    // takes or deletes this process's archive.
    static QString newTemporaryArchivePath();
    // Removes what this process's copies left behind (after a crash of a copy).
    static void removeTemporaryArchives();

public slots:
    void getNewMessageLogged(const QString& message,
                             Logging::Logger::MessageType type = Logging::Logger::Info);

    bool zipFolder(const QString& folder_path, const QString& output_file,
                   TervalonCore::Zipper::ZipMode mode = CompressMode);
    bool unzipFolder(const QString& input_file, const QString& destination_path);
    // Extracts only the named entries (paths as entryPaths() lists them),
    // with the refusals of unzipFolder(): a look at one file of an archive
    // without unpacking the rest.
    bool unzipEntries(const QString& input_file, const QString& destination_path,
                      const QStringList& entries);
    // The paths of the archive's entries; empty when 7za cannot list it.
    QStringList entryPaths(const QString& input_file);
    QString zipInfo(const QString& file_path);

    bool copyFolder(const QString& source_path, const QString& destination_path);
    bool copyFolderContents(const QString& source_path, const QString& destination_path);
    bool moveFolder(const QString& source_path, const QString& destination_path);
    bool moveFolderContents(const QString& source_path, const QString& destination_path);
    // The same move, in which the source goes only when before_removal,
    // called once the copy is complete and verified, returns true; otherwise
    // the source stays and the move answers false.
    bool moveFolderContents(const QString& source_path, const QString& destination_path,
                            const std::function<bool()>& before_removal);

private slots:
    void processStarted();
    void processCompleted();
    void handleRunFinished();

private:
    enum class EntryCheck { Trusted, Checked };
    enum class CopyKind { Folder, Contents };

    bool recordError(const QString& message);
    bool executeCommand(QStringList arguments);
    bool startProgram(const QStringList& arguments);
    void waitWhileBusy();
    void readOutput();
    bool runFinishedWell(const QString& failureText);

    bool zipFolderPrivate(const QString& folder_path, const QString& output_file, ZipMode mode);
    bool unzipFolderPrivate(const QString& input_file, const QString& destination_path,
                            EntryCheck check);
    bool zipInfoPrivate(const QString& file_path);
    bool extract(const QString& input_file, const QString& destination_path, EntryCheck check);
    bool checkArchiveEntries(const QString& input_file);
    bool checkExtractedLinks(const QString& destination_path);
    bool mergeExtracted(const QString& from, const QString& into, const QString& root, QStringList* left);

    bool copyFolderPrivate(const QString& source_path, const QString& destination_path,
                           const QString& tmp_file);
    bool copyFolderContentsPrivate(const QString& source_path, const QString& destination_path,
                                   const QString& tmp_file);
    bool copy(CopyKind kind, const QString& source_path, const QString& destination_path,
              bool forMove);
    bool move(CopyKind kind, const QString& source_path, const QString& destination_path,
              const std::function<bool()>& before_removal = {});
    void copyLinksAsMade(const QString& source_path, const QString& copy_path);
    bool checkCopyPaths(CopyKind kind, const QString& source_path,
                        const QString& destination_path, bool forMove);
    bool verifyCopy(const QString& source_path, const QString& copy_path, QStringList* moved,
                    bool* everything);
    bool removeMovedSource(const QString& source_path, const QStringList& moved, bool everything);

    std::unique_ptr<ZipperData> d;
};

} // namespace TervalonCore
