#include "readercheck.h"

#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwareplugin.h>
#include <XilinxAddin/xilinxparser.h>
#include <SigasiAddin/sigasiparser.h>

#include <archiving/archiveddesigndescriptor.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <items/itemnames.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPluginLoader>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <unistd.h>

using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

// ---- Program starts
//
// Every way this process could start a program ends here instead while a
// reader runs: the start is written to the record file and fails as if the
// program were missing. A reader has no program to start, so a line in the
// record is a fault. Outside a reader's run (libFuzzer's own work) each call
// goes on to the C library.

namespace {

char g_startRecord[4096] = {0};
bool g_reading = false;

void recordStart(const char* what, const char* file)
{
    const int fd = ::open(g_startRecord, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* parts[] = {what, " ", file ? file : "(null)", "\n"};
    for (const char* part : parts) {
        if (::write(fd, part, std::strlen(part)) < 0)
            break;
    }
    ::close(fd);
}

template <typename Function>
Function cLibrary(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Refuses the start while a reader runs, and otherwise hands it to the C
// library's function of the same name.
#define TRV_GUARD_START(name, file, refused, ...)                                                 \
    if (g_reading) {                                                                              \
        recordStart(#name, file);                                                                 \
        return refused;                                                                           \
    }                                                                                             \
    return cLibrary<decltype(&name)>(#name)(__VA_ARGS__);

extern "C" {
int execve(const char* file, char* const argv[], char* const envp[]) noexcept
{
    errno = ENOENT;
    TRV_GUARD_START(execve, file, -1, file, argv, envp)
}
int execv(const char* file, char* const argv[]) noexcept
{
    errno = ENOENT;
    TRV_GUARD_START(execv, file, -1, file, argv)
}
int execvp(const char* file, char* const argv[]) noexcept
{
    errno = ENOENT;
    TRV_GUARD_START(execvp, file, -1, file, argv)
}
int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept
{
    errno = ENOENT;
    TRV_GUARD_START(execvpe, file, -1, file, argv, envp)
}
int posix_spawn(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    TRV_GUARD_START(posix_spawn, file, ENOENT, pid, file, actions, attributes, argv, envp)
}
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    TRV_GUARD_START(posix_spawnp, file, ENOENT, pid, file, actions, attributes, argv, envp)
}
int system(const char* command)
{
    TRV_GUARD_START(system, command, -1, command)
}
FILE* popen(const char* command, const char* mode)
{
    errno = ENOENT;
    TRV_GUARD_START(popen, command, nullptr, command, mode)
}
}

#undef TRV_GUARD_START

namespace ReaderCheck {

namespace {

// How a reader is given its input: the file's place below the input folder,
// and the companions written beside it first.
struct Reader
{
    const char* name;
    const char* file;
};

const Reader kReaders[] = {
    {"ise-tcl", "scripts/in.tcl"},
    {"prj", "scripts/in.prj"},
    {"xise", "in.xise"},
    {"quartus-tcl", "in.tcl"},
    {"qpf", "in.qpf"},
    {"qsf", "in.qsf"},
    {"design", "in.tvd.xml"},
    {"archive-descriptor", "in.tva.xml"},
    {"structure", "in.tds.xml"},
    {"sigasi-mapping", ".library_mapping.xml"},
    {"sigasi-project", ".project"},
};

// The source files a read input may name, beside the input: most inputs of
// the corpus name some of these, so that a file that exists takes part.
const char* const kSources[] = {"src/top.vhd",      "src/sub.vhd",        "src/my_top.vhd", "src/comms.vhd",
                                "src/my_top.ucf",   "src/top_entity.vhd", "lib/x.vhd",      "scripts/b.v",
                                "top.sdc",          "src/core.v"};

struct Session
{
    QString root;
    QString repository;
    std::unique_ptr<FirmwareBase::FirmwarePlugin> firmware;
    QObject* commonParsers = nullptr;
    std::unique_ptr<Plugins::XilinxParser> xilinx;
    Plugins::Altera_Quartus_Parser* quartus = nullptr;
    std::unique_ptr<Plugins::SigasiParser> sigasi;
};

Session* g_session = nullptr;

const Reader* findReader(const QString& name)
{
    for (const Reader& reader : kReaders) {
        if (name == QLatin1String(reader.name))
            return &reader;
    }
    return nullptr;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below folder, with the content of each file.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        entries.insert(QDir(folder).relativeFilePath(path),
                       info.isFile() && !info.isSymLink() ? readFile(path) : QByteArray("(folder)"));
    }
    return entries;
}

qint64 statusField(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The peak of the resident set starts again from here.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString shownList(const QStringList& list)
{
    return list.isEmpty() ? QStringLiteral("(none)") : list.join(QStringLiteral("; "));
}

// "path|library" of each file of the design, sorted; the library in upper
// case, as HDL library names are read in any case.
QStringList describeFiles(IDesign* design)
{
    QStringList lines;
    for (DesignFile* file : design->designFiles())
        lines << QDir::cleanPath(file->actualFilePath()) + QLatin1Char('|') + file->getCategoryString().toUpper();
    lines.sort();
    return lines;
}

// The lines of describeFiles whose files exist.
QStringList existingFiles(const QStringList& lines)
{
    QStringList existing;
    for (const QString& line : lines) {
        if (QFileInfo(line.section(QLatin1Char('|'), 0, 0)).isFile())
            existing << line;
    }
    return existing;
}

// An export leaves out the files that are missing and those its format
// cannot carry, and names them in its notes: the files read again are those
// of the design that exist and were not named, and perhaps some of the
// others, never another.
QString roundTripFault(const QStringList& first, const QStringList& second, const QStringList& export_notes)
{
    bool within = true;
    for (const QString& line : second)
        within = within && first.contains(line);
    const QString notes = export_notes.join(QLatin1Char('\n'));
    QStringList kept;
    for (const QString& line : existingFiles(first)) {
        if (!notes.contains(line.section(QLatin1Char('|'), 0, 0)))
            kept << line;
    }
    QStringList again;
    for (const QString& line : existingFiles(second)) {
        if (kept.contains(line))
            again << line;
    }
    if (within && again == kept)
        return QString();
    return QStringLiteral("Read, written and read again, the files differ: first %1, then %2")
        .arg(shownList(first), shownList(second));
}

// What a design holds that "files add" or the design file would refuse.
QStringList unholdableItems(IDesign* design)
{
    QStringList faults;
    const auto check = [&faults](const QString& what, const QString& text, bool may_be_empty) {
        if (!may_be_empty && text.isEmpty())
            faults << what + QStringLiteral(" is empty");
        const QString reason = TervalonCore::ItemNames::unholdableReason(text);
        if (!reason.isEmpty())
            faults << what + QLatin1Char(' ') + TervalonCore::ItemNames::shown(text) + QLatin1Char(' ') + reason;
    };
    for (DesignFile* file : design->designFiles()) {
        check(QStringLiteral("A file"), file->filePath(), false);
        check(QStringLiteral("The category of a file"), file->getCategoryString(), true);
    }
    for (TervalonCore::DesignFolder* folder : design->designFolders())
        check(QStringLiteral("A folder"), folder->filePath(), false);
    for (TervalonCore::DesignProperty* property : design->designProperties()) {
        check(QStringLiteral("A property name"), property->objectName(), false);
        check(QStringLiteral("The value of property ") + property->objectName(), property->value().toString(), true);
    }
    return faults;
}

// A design the reader made: its items are holdable and it can be saved.
QStringList checkDesign(IDesign* design)
{
    QStringList faults = unholdableItems(design);
    QString error;
    design->setModificationState(true, 0);
    if (!design->saveDesign(&error))
        faults << QStringLiteral("The design cannot be saved: ") + error;
    else if (!QFileInfo(design->designFilePath()).isFile())
        faults << QStringLiteral("The design was saved, yet its file is missing: ") + design->designFilePath();
    return faults;
}

// Removes what the check made below its scratch folder, and never anything
// outside it (a reader's design may name any working folder).
void removeScratch(const QString& path)
{
    Core::GuardedRemoval::remove(path, g_session->root);
}

// The design is gone, and so is its working folder when it was made in the
// session.
void dropDesign(IDesign* design)
{
    if (!design)
        return;
    const QString working = QDir::cleanPath(design->workingFolderPath());
    design->setModificationState(false, 0);
    delete design->objectBase();
    const QString made = g_session->root + QStringLiteral("/session/");
    if (working.startsWith(made) || working.startsWith(g_session->repository + QLatin1Char('/')))
        removeScratch(working);
}

// The designs of the run are gone, and so are their working folders.
void clearRepository()
{
    removeScratch(g_session->repository);
    QDir().mkpath(g_session->repository);
}

IDesignParser* designFileParser()
{
    return qobject_cast<IDesignParser*>(g_session->commonParsers);
}

// An import through a vendor parser, and the round trip through the
// parser's own export of the format export_format: the files read again
// are the ones the design had.
QStringList importAndRoundTrip(IDesignParser* parser, const QString& input, const QString& format,
                               const QString& export_format, const QString& out)
{
    const int options = IDesignParser::SilentParsing | IDesignParser::DefaultOpenOptions;
    IDesign* design = parser->parseDesignFromFile(input, format, TervalonCore::AllDesignItems,
                                                  IDesignParser::DesignParserOption(options), nullptr);
    if (!design)
        return {};
    QStringList faults = checkDesign(design);
    if (export_format.isEmpty() || !faults.isEmpty()) {
        dropDesign(design);
        return faults;
    }
    const QStringList first = describeFiles(design);
    const bool written = parser->parseDesignToFile(design, out, export_format, TervalonCore::AllDesignItems,
                                                   IDesignParser::DesignParserOption(0x201), nullptr);
    const QStringList export_notes = parser->lastParseNotes();
    dropDesign(design);
    clearRepository();
    if (!written)
        return faults;
    IDesign* again = parser->parseDesignFromFile(out, export_format, TervalonCore::AllDesignItems,
                                                 IDesignParser::DesignParserOption(options), nullptr);
    if (!again) {
        faults << QStringLiteral("The design's own export could not be read again: ")
                + shownList(parser->lastParseErrors());
        return faults;
    }
    const QStringList second = describeFiles(again);
    dropDesign(again);
    const QString fault = roundTripFault(first, second, export_notes);
    if (!fault.isEmpty())
        faults << fault + QStringLiteral(" (the export noted: %1)").arg(shownList(export_notes));
    return faults;
}

QStringList checkDesignFile(const QString& input)
{
    IDesignParser* parser = designFileParser();
    const QString format = QStringLiteral("Tervalon Workspace Design");
    IDesign* design =
        parser->parseDesignFromFile(input, format, TervalonCore::AllDesignItems, IDesignParser::DesignParserOption(),
                                    nullptr);
    if (!design)
        return {};
    QStringList faults = checkDesign(design);
    const QStringList first = describeFiles(design);
    dropDesign(design);
    if (!faults.isEmpty())
        return faults;
    IDesign* again = parser->parseDesignFromFile(input, format, TervalonCore::AllDesignItems,
                                                 IDesignParser::DesignParserOption(), nullptr);
    if (!again)
        return {QStringLiteral("The design as saved could not be read again: ") + shownList(parser->lastParseErrors())};
    const QStringList second = describeFiles(again);
    dropDesign(again);
    if (second != first)
        faults << QStringLiteral("Read, saved and read again, the files differ: first %1, then %2")
                      .arg(shownList(first), shownList(second));
    return faults;
}

QStringList checkDescriptor(const QString& input, const QString& out)
{
    TervalonCore::ArchivedDesignDescriptor first;
    if (!first.loadFromFile(input))
        return {};
    QString error;
    if (!first.saveToFile(out, &error))
        return {QStringLiteral("The descriptor read cannot be written: ") + error};
    TervalonCore::ArchivedDesignDescriptor second;
    if (!second.loadFromFile(out, &error))
        return {QStringLiteral("The descriptor as written could not be read again: ") + error};
    if (first != second)
        return {QStringLiteral("Read, written and read again, the descriptor differs: ") + first.printSummary("; ")
                + QStringLiteral(" against ") + second.printSummary("; ")};
    return {};
}

QStringList checkStructure(const QString& input, const QString& out)
{
    TervalonCore::DesignStructure first;
    if (!first.loadFromFile(input))
        return {};
    QString error;
    if (!first.saveToFile(out, &error))
        return {QStringLiteral("The structure read cannot be written: ") + error};
    TervalonCore::DesignStructure second;
    if (!second.loadFromFile(out, &error))
        return {QStringLiteral("The structure as written could not be read again: ") + error};
    QString report;
    if (!first.compare(second, &report, false, QStringLiteral("; ")))
        return {QStringLiteral("Read, written and read again, the structure differs: ") + report};
    return {};
}

// A firmware design whose working folder is the input folder, holding the
// HDL files written there.
std::unique_ptr<FirmwareBase::FirmwareDesign> sigasiDesign(const QString& folder)
{
    auto design = std::make_unique<FirmwareBase::FirmwareDesign>(QStringLiteral("mapped"),
                                                                 QStringLiteral("HDL Design"));
    if (!design->setWorkingFolderPath(folder, true, TervalonCore::Design::UseFolderAsIs, false))
        return nullptr;
    for (const char* source : kSources)
        design->addDesignFile(folder + QLatin1Char('/') + QLatin1String(source), QString(), nullptr, false);
    return design;
}

QStringList checkSigasi(bool mapping, const QString& folder)
{
    std::unique_ptr<FirmwareBase::FirmwareDesign> design = sigasiDesign(folder);
    if (!design)
        return {QStringLiteral("The design of the Sigasi project could not be made in ") + folder};
    Plugins::SigasiParser* sigasi = g_session->sigasi.get();
    QStringList faults;
    if (mapping) {
        if (!sigasi->importLibraryMappingsFromSigasi(design.get(), nullptr))
            return {};
        faults = checkDesign(design.get());
        const QStringList first = describeFiles(design.get());
        if (faults.isEmpty() && sigasi->exportLibraryMappingsToSigasi(design.get(), true, nullptr)
            && sigasi->importLibraryMappingsFromSigasi(design.get(), nullptr)) {
            const QStringList second = describeFiles(design.get());
            if (second != first)
                faults << QStringLiteral("Read, exported and read again, the libraries differ: first %1, then %2")
                              .arg(shownList(first), shownList(second));
        }
    } else {
        if (!sigasi->syncFromSigasiProjectFile(design.get(), nullptr))
            return {};
        faults = checkDesign(design.get());
        const QString first = design->designName();
        if (faults.isEmpty() && sigasi->syncToSigasiProjectFile(design.get(), nullptr)
            && sigasi->syncFromSigasiProjectFile(design.get(), nullptr) && design->designName() != first)
            faults << QStringLiteral("Read, exported and read again, the design's name differs: first %1, then %2")
                          .arg(first, design->designName());
    }
    design->setModificationState(false, 0);
    return faults;
}

QString sourceFixture(const char* relative)
{
    return QStringLiteral(TRV_SOURCE_DIR "/") + QLatin1String(relative);
}

} // namespace

QStringList readers()
{
    QStringList names;
    for (const Reader& reader : kReaders)
        names << QLatin1String(reader.name);
    return names;
}

QString startRecordPath()
{
    return QString::fromLocal8Bit(g_startRecord);
}

qint64 timeBoundMs(qint64 size)
{
    return 20000 + size / 100;
}

qint64 memoryBoundBytes(qint64 size)
{
    return qint64(512) * 1024 * 1024 + 256 * size;
}

bool start(const QString& root, QString* error)
{
    if (g_session)
        return true;
    auto* session = new Session;
    session->root = root;
    session->repository = root + QStringLiteral("/repository");
    const QByteArray record = QFile::encodeName(root + QStringLiteral("/program-starts.log"));
    if (record.size() >= int(sizeof(g_startRecord))) {
        *error = QStringLiteral("The scratch folder's path is too long: ") + root;
        return false;
    }
    std::memcpy(g_startRecord, record.constData(), record.size() + 1);
    // Whatever slips past the record finds no program by its name.
    QDir().mkpath(root + QStringLiteral("/no-programs"));
    qputenv("PATH", QFile::encodeName(root + QStringLiteral("/no-programs")));

    CoreGui::CorvexaApplication::setApplicationSessionPath(root + QStringLiteral("/session"));
    writeFile(root + QStringLiteral("/session/session/design_structures/HDL_Design.tds.xml"),
              readFile(sourceFixture("plugins/FirmwareBase/config/session/design_structures/HDL_Design.tds.xml")));
    writeFile(root + QStringLiteral("/session/session/design_structures/Altera_Quartus.tds.xml"),
              readFile(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data/session/design_structures/"
                                      "Altera_Quartus.tds.xml")));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    if (!structures->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), error))
        return false;
    session->firmware = std::make_unique<FirmwareBase::FirmwarePlugin>();
    if (!session->firmware->initialize(error) || !session->firmware->initializeDependencies(error))
        return false;
    structures->initialize();
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    session->commonParsers = loader.instance();
    if (!session->commonParsers
        || !Core::CorvexaCoreApplication::objectManager()->registerObject(session->commonParsers)) {
        *error = QStringLiteral("The design parsers could not be loaded: ") + loader.errorString();
        return false;
    }
    session->xilinx = std::make_unique<Plugins::XilinxParser>();
    session->quartus = new Plugins::Altera_Quartus_Parser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(session->quartus, Core::CorvexaCategory(QString()));
    session->sigasi = std::make_unique<Plugins::SigasiParser>();
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), session->repository);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    settings.sync();
    g_session = session;
    return true;
}

QStringList check(const QString& reader_name, const QByteArray& input)
{
    const Reader* reader = findReader(reader_name);
    if (!reader)
        return {QStringLiteral("There is no reader named ") + reader_name};
    if (!g_session)
        return {QStringLiteral("The readers' session was not started")};

    // The run's folders: the input with its companions, the place of
    // exports, and the repository where imports put their designs.
    const QString run = g_session->root + QStringLiteral("/run");
    removeScratch(run);
    const QString folder = run + QStringLiteral("/input");
    const QString out = run + QStringLiteral("/out");
    QDir().mkpath(out);
    clearRepository();
    for (const char* source : kSources)
        writeFile(folder + QLatin1Char('/') + QLatin1String(source), "-- source\n");
    const QString name = QLatin1String(reader->name);
    const QString path = folder + QLatin1Char('/') + QLatin1String(reader->file);
    if (name == QLatin1String("qpf"))
        writeFile(folder + QStringLiteral("/in.qsf"),
                  readFile(sourceFixture("plugins/AlteraQuartusAddin/tests/fixtures/proj/top.qsf")));
    if (name == QLatin1String("qsf"))
        writeFile(folder + QStringLiteral("/in.qpf"), "PROJECT_REVISION = \"in\"\n");
    writeFile(path, input);
    const QString record = startRecordPath();
    removeScratch(record);
    const QMap<QString, QByteArray> before = snapshot(folder);

    resetPeakMemory();
    const qint64 resident = statusField("VmRSS");
    QElapsedTimer timer;
    timer.start();
    g_reading = true;
    QStringList faults;
    if (name == QLatin1String("ise-tcl"))
        faults = importAndRoundTrip(g_session->xilinx.get(), path, QStringLiteral("Xilinx ISE Tcl Script"),
                                    QStringLiteral("Xilinx ISE Tcl Script"), out + QStringLiteral("/again.tcl"));
    else if (name == QLatin1String("prj"))
        faults = importAndRoundTrip(g_session->xilinx.get(), path, QStringLiteral("Xilinx Project Script"),
                                    QStringLiteral("Xilinx Project Script"), out + QStringLiteral("/again.prj"));
    else if (name == QLatin1String("xise"))
        // Without an ISE installation the reader reads the project's own
        // text and stops before it would hand the project to xtclsh.
        faults = importAndRoundTrip(g_session->xilinx.get(), path, QStringLiteral("Xilinx ISE Project"), QString(),
                                    QString());
    else if (name == QLatin1String("quartus-tcl"))
        faults = importAndRoundTrip(g_session->quartus, path, Plugins::Altera_Quartus_Parser::tclScriptFormat(),
                                    Plugins::Altera_Quartus_Parser::tclScriptFormat(),
                                    out + QStringLiteral("/again.tcl"));
    else if (name == QLatin1String("qpf") || name == QLatin1String("qsf"))
        faults = importAndRoundTrip(g_session->quartus, folder + QStringLiteral("/in.qpf"),
                                    Plugins::Altera_Quartus_Parser::projectFormat(),
                                    Plugins::Altera_Quartus_Parser::tclScriptFormat(),
                                    out + QStringLiteral("/again.tcl"));
    else if (name == QLatin1String("design"))
        faults = checkDesignFile(path);
    else if (name == QLatin1String("archive-descriptor"))
        faults = checkDescriptor(path, out + QStringLiteral("/again.tva.xml"));
    else if (name == QLatin1String("structure"))
        faults = checkStructure(path, out + QStringLiteral("/again.tds.xml"));
    else
        faults = checkSigasi(name == QLatin1String("sigasi-mapping"), folder);
    g_reading = false;
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = statusField("VmHWM") - resident;

    if (elapsed > timeBoundMs(input.size()))
        faults << QStringLiteral("The reader took %1 ms for %2 bytes").arg(elapsed).arg(input.size());
    if (peak > memoryBoundBytes(input.size()))
        faults << QStringLiteral("The reader's memory grew by %1 bytes for %2 bytes").arg(peak).arg(input.size());
    const QByteArray starts = readFile(record);
    if (!starts.isEmpty())
        faults << QStringLiteral("The reader started programs: ") + QString::fromLocal8Bit(starts).trimmed();
    // The design file and the Sigasi project are read where they are and
    // written back there, a structure file of an older format is converted
    // there beside a backup; every other reader leaves its input's folder
    // as it was.
    const bool writes_beside = name == QLatin1String("design") || name == QLatin1String("structure")
        || name.startsWith(QLatin1String("sigasi"));
    if (!writes_beside && snapshot(folder) != before)
        faults << QStringLiteral("The reader changed the folder of its input");
    removeScratch(run);
    clearRepository();
    return faults;
}

} // namespace ReaderCheck
