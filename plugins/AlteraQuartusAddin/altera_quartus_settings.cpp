#include "altera_quartus_settings.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/tclword.h>

#include <items/designfile.h>
#include <items/itemnames.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/regularfilereader.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace Plugins {

namespace {

// Settings files that source each other deeper than this are not followed:
// no project nests its file lists so far, and a chain of distinct files
// would otherwise be read as deep as the disk allows.
constexpr int kMaximumSourceDepth = 16;

const QStringList& optionsWithArgument()
{
    static const QStringList options{QStringLiteral("-entity"),  QStringLiteral("-section_id"),
                                     QStringLiteral("-tag"),     QStringLiteral("-comment"),
                                     QStringLiteral("-library"), QStringLiteral("-hdl_version")};
    return options;
}

const QStringList& optionFlags()
{
    static const QStringList flags{QStringLiteral("-rise"), QStringLiteral("-fall"), QStringLiteral("-disable"),
                                   QStringLiteral("-remove")};
    return flags;
}

bool isOption(const QString& word)
{
    return optionsWithArgument().contains(word) || optionFlags().contains(word);
}

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Tcl's backslash substitution of the sequence at text[i] (a backslash):
// appends what it stands for to word and answers the index after it.
int substituteBackslash(const QString& text, int i, QString* word)
{
    const int n = text.size();
    if (i + 1 >= n) {
        *word += QLatin1Char('\\');
        return n;
    }
    const QChar c = text.at(i + 1);
    static const QString letters = QStringLiteral("abfnrtv");
    static const QString controls = QStringLiteral("\a\b\f\n\r\t\v");
    const int letter = letters.indexOf(c);
    if (letter >= 0) {
        *word += controls.at(letter);
        return i + 2;
    }
    const int digits = c == QLatin1Char('x') ? 2 : c == QLatin1Char('u') ? 4 : c == QLatin1Char('U') ? 8 : 0;
    if (digits > 0) {
        int j = i + 2;
        uint code = 0;
        while (j < n && j < i + 2 + digits && hexDigit(text.at(j)) >= 0)
            code = code * 16 + uint(hexDigit(text.at(j++)));
        if (j == i + 2) {
            *word += c;
            return i + 2;
        }
        const char32_t ucs4 = char32_t(code);
        *word += QString::fromUcs4(&ucs4, 1);
        return j;
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
        int j = i + 1;
        uint code = 0;
        while (j < n && j < i + 4 && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('7'))
            code = code * 8 + uint(text.at(j++).unicode() - '0');
        *word += QChar(code & 0xff);
        return j;
    }
    *word += c;
    return i + 2;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The name a project command gives its project: its first word that is no
// option; empty when that word is made by a Tcl substitution.
QString projectNameOf(const QStringList& words)
{
    static const QStringList with_argument{QStringLiteral("-revision"), QStringLiteral("-family"),
                                           QStringLiteral("-part"), QStringLiteral("-cmp")};
    for (int i = 1; i < words.size(); ++i) {
        if (with_argument.contains(words.at(i))) {
            ++i;
            continue;
        }
        if (words.at(i).startsWith(QLatin1Char('-')))
            continue;
        const QString name = words.at(i);
        if (name.contains(QLatin1Char('$')) || name.contains(QLatin1Char('[')))
            return QString();
        return name;
    }
    return QString();
}

bool readsCommand(const QString& command)
{
    static const QStringList commands{QStringLiteral("set_global_assignment"), QStringLiteral("source"),
                                      QStringLiteral("project_new"), QStringLiteral("project_open")};
    return commands.contains(command)
           || std::any_of(QuartusAssignment::keptCommands().cbegin(), QuartusAssignment::keptCommands().cend(),
                          [&command](QuartusAssignment::Command kept) {
                              return QuartusAssignment::commandName(kept) == command;
                          });
}

QString completeSuffixOf(const QString& file_name)
{
    const int dot = file_name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file_name.mid(dot + 1);
}

} // namespace

const QList<QuartusAssignment::Command>& QuartusAssignment::keptCommands()
{
    static const QList<Command> commands{Location, Instance, Parameter};
    return commands;
}

QString QuartusAssignment::commandName(Command command)
{
    switch (command) {
    case Location: return QStringLiteral("set_location_assignment");
    case Instance: return QStringLiteral("set_instance_assignment");
    case Parameter: return QStringLiteral("set_parameter");
    default: return QStringLiteral("set_global_assignment");
    }
}

QString QuartusAssignment::countText(Command command, int count)
{
    const bool one = count == 1;
    switch (command) {
    case Location:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("location assignment (pin)")
                                                          : QStringLiteral("location assignments (pins)"));
    case Instance:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("instance assignment")
                                                          : QStringLiteral("instance assignments"));
    case Parameter:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("parameter assignment")
                                                          : QStringLiteral("parameter assignments"));
    default:
        return QStringLiteral("%1 %2").arg(count).arg(one ? QStringLiteral("global assignment")
                                                          : QStringLiteral("global assignments"));
    }
}

QString QuartusAssignment::option(const QString& option_name) const
{
    for (int i = 0; i + 1 < options.size(); ++i) {
        if (options.at(i) == option_name && optionsWithArgument().contains(option_name))
            return options.at(i + 1);
    }
    return QString();
}

QString QuartusAssignment::valueText() const
{
    QStringList parts;
    if (!value.isEmpty())
        parts << value;
    parts << options;
    return parts.join(QLatin1Char(' '));
}

bool QuartusSettings::read(const QString& path, const QString& project_folder, QString* error)
{
    m_assignments.clear();
    m_notes.clear();
    m_projectName.clear();
    m_read.clear();
    // All files of one project together stay within the bound of one file.
    m_bytesLeft = Core::RegularFileReader::DefaultMaximumSize;
    QByteArray bytes;
    if (!Core::RegularFileReader::read(path, &bytes, error, m_bytesLeft))
        return false;
    m_read.insert(QFileInfo(path).canonicalFilePath());
    readText(bytes, path, project_folder, 0);
    return true;
}

void QuartusSettings::readText(const QByteArray& bytes, const QString& path, const QString& project_folder,
                               int depth)
{
    m_bytesLeft -= bytes.size();
    const QString text = Core::RegularFileReader::text(bytes);
    Core::RegularFileReader::forEachLine(
        text,
        [&](qsizetype number, QStringView line) {
            readLine(line.trimmed().toString(), path, int(number), project_folder, depth);
        },
        [&](qsizetype number, qsizetype length) {
            m_notes << Core::RegularFileReader::longLineText(number, length, path)
                           + QStringLiteral(" The line is ignored.");
        });
}

void QuartusSettings::readFile(const QString& path, const QString& project_folder, int depth,
                               const QString& sourced_by)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && m_read.contains(canonical)) {
        m_notes << QStringLiteral("%1 sources the settings file %2 again; it was read once.").arg(sourced_by, path);
        return;
    }
    if (depth > kMaximumSourceDepth) {
        m_notes << QStringLiteral("The settings file %1 that %2 sources was not read: settings files source each "
                                  "other more than %3 deep. Its assignments are not in the design.")
                       .arg(path, sourced_by)
                       .arg(kMaximumSourceDepth);
        return;
    }
    QByteArray bytes;
    QString error;
    if (!Core::RegularFileReader::read(path, &bytes, &error, m_bytesLeft)) {
        m_notes << QStringLiteral("The settings file %1 that %2 sources was not read: %3 Its assignments are not "
                                  "in the design.")
                       .arg(path, sourced_by, error);
        return;
    }
    m_read.insert(canonical);
    readText(bytes, path, project_folder, depth);
}

void QuartusSettings::readLine(const QString& line, const QString& path, int line_number,
                               const QString& project_folder, int depth)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    qsizetype longest = 0;
    const QStringList words = QuartusSettings::words(line, &longest);
    if (longest > Core::RegularFileReader::MaximumWordLength) {
        m_notes << Core::RegularFileReader::longWordText(line_number, longest, path)
                       + QStringLiteral(" The line is ignored.");
        return;
    }
    if (words.isEmpty())
        return;
    const QString& command = words.first();
    // Every word of a line that is read goes into the design: a file's path
    // or library, a setting's value, the project's name. One the design file
    // cannot hold would leave the design unsaveable; a NUL byte is such a
    // character too, kept in the word rather than cutting it.
    if (readsCommand(command)) {
        for (const QString& word : words) {
            const QString reason = TervalonCore::ItemNames::unholdableReason(word);
            if (reason.isEmpty())
                continue;
            m_notes << QStringLiteral("Line %1 of %2 is ignored: its word %3 %4.")
                           .arg(line_number)
                           .arg(QDir::toNativeSeparators(path), TervalonCore::ItemNames::shown(word), reason);
            return;
        }
    }
    if (command == QLatin1String("set_global_assignment")) {
        // Quartus takes the options in any order: -entity or -section_id
        // may stand before -name.
        if (words.size() < 4)
            return;
        QuartusAssignment assignment;
        QStringList value;
        for (int i = 1; i < words.size(); ++i) {
            const QString& word = words.at(i);
            if (word == QLatin1String("-name") && i + 1 < words.size() && assignment.name.isEmpty()) {
                assignment.name = words.at(++i);
            } else if (optionsWithArgument().contains(word) && i + 1 < words.size()) {
                assignment.options << word << words.at(i + 1);
                ++i;
            } else if (optionFlags().contains(word)) {
                assignment.options << word;
            } else {
                value << word;
            }
        }
        if (assignment.name.isEmpty())
            return;
        assignment.value = value.join(QLatin1Char(' '));
        m_assignments << assignment;
    } else if (const auto kept = std::find_if(QuartusAssignment::keptCommands().cbegin(),
                                              QuartusAssignment::keptCommands().cend(),
                                              [&command](QuartusAssignment::Command candidate) {
                                                  return QuartusAssignment::commandName(candidate) == command;
                                              });
               kept != QuartusAssignment::keptCommands().cend()) {
        QuartusAssignment assignment;
        assignment.command = *kept;
        assignment.words = words.mid(1);
        const int name = assignment.words.indexOf(QStringLiteral("-name"));
        if (name >= 0 && name + 1 < assignment.words.size())
            assignment.name = assignment.words.at(name + 1);
        m_assignments << assignment;
    } else if (command == QLatin1String("source") && words.size() >= 2) {
        const QString target = words.last();
        const QString place = QStringLiteral("%1, line %2,").arg(QDir::toNativeSeparators(path)).arg(line_number);
        if (target.contains(QLatin1Char('$')) || target.contains(QLatin1Char('[')))
            m_notes << QStringLiteral("%1 sources a settings file that it names through a Tcl substitution "
                                      "(%2); it was not read and its assignments are not in the design.")
                           .arg(place, target);
        else
            readFile(QDir(project_folder).absoluteFilePath(target), project_folder, depth + 1, place);
    } else if ((command == QLatin1String("project_new") || command == QLatin1String("project_open"))
               && m_projectName.isEmpty()) {
        m_projectName = projectNameOf(words);
    }
}

int QuartusSettings::globalAssignmentCount() const
{
    return int(std::count_if(m_assignments.cbegin(), m_assignments.cend(), [](const QuartusAssignment& assignment) {
        return assignment.command == QuartusAssignment::Global;
    }));
}

QStringList QuartusSettings::words(const QString& line, qsizetype* longest)
{
    QStringList words;
    const int n = line.size();
    const qsizetype bound = longest ? Core::RegularFileReader::MaximumWordLength : line.size();
    if (longest)
        *longest = 0;
    int i = 0;
    while (i < n) {
        while (i < n && isSeparator(line.at(i)))
            ++i;
        if (i >= n)
            break;
        QString word;
        qsizetype length = 0;
        // Measured all the way, built only within the bound: braces nested
        // a hundred thousand deep cost no more than any other characters.
        const auto add = [&](QChar c) {
            if (++length <= bound)
                word += c;
        };
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n && line.at(i) != QLatin1Char('"')) {
                if (line.at(i) == QLatin1Char('\\')) {
                    QString substituted;
                    i = substituteBackslash(line, i, &substituted);
                    for (const QChar c : std::as_const(substituted))
                        add(c);
                } else {
                    add(line.at(i++));
                }
            }
            ++i; // the closing quote
        } else if (line.at(i) == QLatin1Char('{')) {
            int depth = 1;
            for (++i; i < n; ++i) {
                if (line.at(i) == QLatin1Char('{'))
                    ++depth;
                else if (line.at(i) == QLatin1Char('}') && --depth == 0)
                    break;
                add(line.at(i));
            }
            ++i;
        } else {
            // Kept as written: a backslash in a bare word is a Windows path's
            // separator far more often than an escape.
            for (; i < n && !isSeparator(line.at(i)); ++i) {
                if (line.at(i) != QLatin1Char('"'))
                    add(line.at(i));
            }
        }
        if (longest)
            *longest = std::max(*longest, length);
        if (length <= bound)
            words << word;
    }
    return words;
}

QString QuartusSettings::listElement(const QString& word)
{
    static const QString special = QStringLiteral(" \t\n\r{}\"\\$[];");
    const bool bare = !word.isEmpty() && !word.startsWith(QLatin1Char('#'))
        && std::none_of(word.cbegin(), word.cend(), [](QChar c) { return special.contains(c); });
    if (bare)
        return word;
    const bool braced = std::none_of(word.cbegin(), word.cend(), [](QChar c) {
        return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r');
    });
    return braced ? QLatin1Char('{') + word + QLatin1Char('}') : FirmwareBase::tclWord(word);
}

QString QuartusSettings::splitValueText(const QString& text, QStringList* options)
{
    const QStringList tokens = text.split(QLatin1Char(' '));
    int first = 0;
    while (first < tokens.size() && !isOption(tokens.at(first)))
        ++first;
    options->clear();
    for (int i = first; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        *options << token;
        if (!optionsWithArgument().contains(token))
            continue;
        QStringList argument;
        while (i + 1 < tokens.size() && !isOption(tokens.at(i + 1)))
            argument << tokens.at(++i);
        *options << argument.join(QLatin1Char(' '));
    }
    return tokens.mid(0, first).join(QLatin1Char(' '));
}

bool QuartusSettings::isPathSetting(const QString& name)
{
    static const QStringList names{
        QStringLiteral("SEARCH_PATH"),          QStringLiteral("USER_LIBRARIES"),
        QStringLiteral("IP_SEARCH_PATHS"),      QStringLiteral("USE_SIGNALTAP_FILE"),
        QStringLiteral("TEXT_FILE"),            QStringLiteral("MISC_FILE"),
        QStringLiteral("EDA_TEST_BENCH_FILE"),  QStringLiteral("CDF_FILE"),
        QStringLiteral("SLD_FILE"),             QStringLiteral("PRE_FLOW_SCRIPT_FILE"),
        QStringLiteral("POST_FLOW_SCRIPT_FILE"), QStringLiteral("POST_MODULE_SCRIPT_FILE")};
    return names.contains(name, Qt::CaseInsensitive);
}

bool QuartusSettings::optionTakesArgument(const QString& option)
{
    return optionsWithArgument().contains(option);
}

QString QuartusSettings::fileOptionsRefusal(const QString& options)
{
    // Read as the export writes them: an option's argument is a word of its
    // own, whatever it looks like.
    const QStringList list = words(options);
    for (int i = 0; i < list.size(); ++i) {
        if (optionTakesArgument(list.at(i))) {
            ++i;
            continue;
        }
        if (list.at(i).compare(QLatin1String("-name"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("The Quartus options \"%1\" start another assignment with \"-name\": a file's "
                                  "options only add to the assignment that names the file.")
                .arg(options);
    }
    return QString();
}

QString QuartusSettings::rebasedPathValue(const QString& value, const QString& base_folder,
                                          const QString& output_folder, bool relative)
{
    if (base_folder.isEmpty())
        return value;
    // Quartus runs a flow script with the tool its prefix names.
    static const QRegularExpression tool(QStringLiteral("^(quartus_[A-Za-z0-9_]+:)(.*)$"));
    const QDir base(base_folder);
    const QDir output(output_folder);
    QStringList entries = value.split(QLatin1Char(';'));
    for (QString& entry : entries) {
        QString prefix;
        QString path = entry;
        const QRegularExpressionMatch match = tool.match(entry);
        if (match.hasMatch()) {
            prefix = match.captured(1);
            path = match.captured(2);
        }
        if (path.trimmed().isEmpty() || !FirmwareBase::isRelativeInputPath(path) || path.contains(QLatin1Char('$')))
            continue;
        const QString absolute = QDir::cleanPath(base.absoluteFilePath(path));
        QString written = relative ? output.relativeFilePath(absolute) : absolute;
        if (written.isEmpty())
            written = QStringLiteral(".");
        entry = prefix + QDir::toNativeSeparators(written);
    }
    return entries.join(QLatin1Char(';'));
}

bool QuartusSettings::isFileAssignment(const QString& name)
{
    static const QStringList names{
        QStringLiteral("VHDL_FILE"),          QStringLiteral("VERILOG_FILE"),
        QStringLiteral("SYSTEMVERILOG_FILE"), QStringLiteral("VERILOG_INCLUDE_FILE"),
        QStringLiteral("VERILOG_OUTPUT_FILE"), QStringLiteral("VHDL_TEST_BENCH_FILE"),
        QStringLiteral("VERILOG_TEST_BENCH_FILE"), QStringLiteral("EDIF_FILE"),
        QStringLiteral("AHDL_FILE"),          QStringLiteral("BDF_FILE"),
        QStringLiteral("QSYS_FILE"),          QStringLiteral("IP_FILE"),
        QStringLiteral("QIP_FILE"),           QStringLiteral("QXP_FILE"),
        QStringLiteral("VQM_FILE"),           QStringLiteral("SDC_FILE"),
        QStringLiteral("MIF_FILE"),           QStringLiteral("HEX_FILE"),
        QStringLiteral("TCL_SCRIPT_FILE"),    QStringLiteral("SIGNALTAP_FILE"),
        QStringLiteral("SOURCE_FILE")};
    return names.contains(name, Qt::CaseInsensitive);
}

QString QuartusSettings::projectRevision(const QString& project_path, QString* note)
{
    QByteArray bytes;
    if (!Core::RegularFileReader::read(project_path, &bytes))
        return QString();
    static const QRegularExpression revision(QStringLiteral("^PROJECT_REVISION\\s*=\\s*(.*)$"));
    QString current;
    QStringList skipped;
    const QString ignored = QStringLiteral(" The line is ignored.");
    const QString text = Core::RegularFileReader::text(bytes);
    Core::RegularFileReader::forEachLine(
        text,
        [&](qsizetype number, QStringView line) {
            const QRegularExpressionMatch match = revision.match(line.trimmed());
            if (!match.hasMatch())
                return;
            QString value = match.captured(1).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            if (value.size() > Core::RegularFileReader::MaximumWordLength) {
                skipped << Core::RegularFileReader::longWordText(number, value.size(), project_path) + ignored;
                return;
            }
            current = value;
        },
        [&](qsizetype number, qsizetype length) {
            skipped << Core::RegularFileReader::longLineText(number, length, project_path) + ignored;
        });
    if (note)
        *note = skipped.join(QLatin1Char(' '));
    return current;
}

QString QuartusSettings::settingsFileForProject(const QString& project_path, QString* note)
{
    const QFileInfo info(project_path);
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    QString skipped;
    const QString revision = projectRevision(project_path, &skipped);
    if (note)
        *note = skipped;
    const bool is_name = Core::PathSafety::isSafeFileName(revision);
    const QString by_base = info.path() + QDir::separator() + base + QStringLiteral(".qsf");
    if (revision.isEmpty())
        return by_base;
    const QString by_revision = info.path() + QDir::separator() + revision + QStringLiteral(".qsf");
    if (is_name && (QFileInfo::exists(by_revision) || !QFileInfo::exists(by_base)))
        return by_revision;
    // A project copied under another name still names its former revision.
    if (note) {
        const QString why = is_name ? QStringLiteral("The project %1 names the revision \"%2\", whose settings file %3 "
                                                     "does not exist; its settings were read from %4.")
                                          .arg(project_path, revision, by_revision, by_base)
                                    : QStringLiteral("The project %1 names the revision \"%2\", which is no file "
                                                     "name; its settings were read from %3.")
                                          .arg(project_path, revision, by_base);
        *note = skipped.isEmpty() ? why : skipped + QLatin1Char(' ') + why;
    }
    return by_base;
}

QString quartusAssignmentProperty()
{
    return QStringLiteral("Quartus Assignment");
}

QString quartusFileOptionsProperty()
{
    return QStringLiteral("Quartus Options");
}

QString quartusSettingFolderProperty()
{
    return QStringLiteral("Quartus Project Folder");
}

QString quartusFileAssignment(const TervalonCore::DesignFile* file)
{
    if (!file)
        return QString();
    const QString kept =
        Core::ObjectManager::getSharedProperty(file, quartusAssignmentProperty()).value().toString();
    return kept.isEmpty() ? quartusFileAssignmentByType(file) : kept.toUpper();
}

QString quartusFileAssignmentByType(const TervalonCore::DesignFile* file)
{
    if (!file)
        return QString();
    using FirmwareBase::FirmwareDesignManager;
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QString name = file->fileName();
    // The tools take a suffix in capitals (D.V) as the same kind.
    const QString suffix = completeSuffixOf(name).toLower();
    const bool testbench = FirmwareDesignManager::isTestbench(file);
    switch (firmware->fileFirmwareSourceType(file)) {
    case FirmwareDesignManager::SourceTypeVHDL:
        return testbench ? QStringLiteral("VHDL_TEST_BENCH_FILE") : QStringLiteral("VHDL_FILE");
    case FirmwareDesignManager::SourceTypeEDIF: return QStringLiteral("EDIF_FILE");
    case FirmwareDesignManager::SourceTypeVerilog:
        if (suffix == QLatin1String("v"))
            return testbench ? QStringLiteral("VERILOG_TEST_BENCH_FILE") : QStringLiteral("VERILOG_FILE");
        if (suffix == QLatin1String("sv") || suffix == QLatin1String("svh"))
            return testbench ? QString() : QStringLiteral("SYSTEMVERILOG_FILE");
        if (suffix == QLatin1String("vh"))
            return QStringLiteral("VERILOG_INCLUDE_FILE");
        if (suffix == QLatin1String("vo"))
            return QStringLiteral("VERILOG_OUTPUT_FILE");
        if (suffix == QLatin1String("vt"))
            return QStringLiteral("VERILOG_TEST_BENCH_FILE");
        return QString();
    case FirmwareDesignManager::SourceTypeNGC: return QString();
    default: break;
    }
    static const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("sdc"), QStringLiteral("SDC_FILE")},   {QStringLiteral("qip"), QStringLiteral("QIP_FILE")},
        {QStringLiteral("mif"), QStringLiteral("MIF_FILE")},   {QStringLiteral("hex"), QStringLiteral("HEX_FILE")},
        {QStringLiteral("bdf"), QStringLiteral("BDF_FILE")},   {QStringLiteral("qsys"), QStringLiteral("QSYS_FILE")},
        {QStringLiteral("tdf"), QStringLiteral("AHDL_FILE")},  {QStringLiteral("vqm"), QStringLiteral("VQM_FILE")},
        {QStringLiteral("qxp"), QStringLiteral("QXP_FILE")},   {QStringLiteral("ip"), QStringLiteral("IP_FILE")},
        {QStringLiteral("stp"), QStringLiteral("SIGNALTAP_FILE")}};
    const QString last = QFileInfo(name).suffix().toLower();
    for (const auto& kind : kinds) {
        if (kind.first == last)
            return kind.second;
    }
    return QString();
}

} // namespace Plugins
