// Architectures of the firmware design manager: the shared team settings
// file, its architecture map and the classification of file names by the
// match strings at the end of their base names.
#include "firmwaredesignmanager.h"

#include "architecturematching.h"
#include "firmwaredesignmanager_p.h"

#include <items/designfile.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexagui/corvexaapplication.h>

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

using TervalonCore::DesignFile;

namespace FirmwareBase {

namespace ArchitectureMatching {

// The values come in the key order of the map, with the simulation match string last.
// architectureMatchStrings() relies on that place when it cuts the last entry off. Empty values
// are passed on as they are, so code that walks the list has to skip them.
QStringList classificationList(const QVariantMap& map)
{
    QStringList list;
    list.reserve(map.size() + 1);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        list.append(it.value().toString());
    list.append(FirmwareDesignManager::simulationMatchString());
    return list;
}

// Both kinds of slash end the folder part, whatever the platform, and the name is cut at its first
// dot, not its last: "lib/fifo_syn_virtex5.vhd.bak" gives "fifo_syn_virtex5". A name that starts
// with a dot gives an empty base name.
QString baseNameOf(const QString& file)
{
    const qsizetype slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    const QString name = slash < 0 ? file : file.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The order of the list decides when several strings fit, not their length. The result has the
// list's spelling, not the file's, and is null when nothing fits.
QString firstMatch(const QString& base_name, const QStringList& list)
{
    for (const QString& match_string : list) {
        // Every name ends with the empty string, so an empty entry would claim every file.
        if (!match_string.isEmpty() && base_name.endsWith(match_string, Qt::CaseInsensitive))
            return match_string;
    }
    return QString();
}

bool isVariantOf(const QString& base_name, const QString& match_string)
{
    // A base name ending in "_RTL" belongs to no architecture, even if the match string asked for
    // would fit it. This has to be tested before the match string.
    if (base_name.endsWith(QLatin1String("_RTL"), Qt::CaseInsensitive))
        return false;
    return base_name.endsWith(match_string, Qt::CaseInsensitive);
}

} // namespace ArchitectureMatching

namespace {

const char kArchitecturesKey[] = "HDL_Architectures/architectures";
const char kTeamSettingsKey[] = "FirmwareDesigns/Environment/shared_firmware_team_settings";

// The folder's entries but hidden ones, by name without regard to case, as
// QDir lists them; read by name alone, so that no entry is looked up on disk
// (QDir's own listing does, and takes ten times as long in large folders).
QStringList visibleEntriesByName(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::NoFilter);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // This drops "." and ".." too, which an unfiltered iterator also returns.
        if (!name.startsWith(QLatin1Char('.')))
            entries.append(name);
    }
    // findArchitecturesForFiles() runs a binary search over this list with the same caseless
    // comparison. Changing one order without the other would make the search miss entries.
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return entries;
}

} // namespace

QString FirmwareDesignManager::sharedFirmwareSettingsPath() const
{
    // An empty member stands for the default file, so callers get the path in use rather than the
    // stored one.
    return d->sharedSettingsPath.isEmpty() ? defaultSharedFirmwareSettingsPath() : d->sharedSettingsPath;
}

QString FirmwareDesignManager::defaultSharedFirmwareSettingsPath() const
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator()
           + QStringLiteral("firmware_team_settings.ini");
}

void FirmwareDesignManager::setSharedFirmwareSettingsPath(const QString& path)
{
    // The comparison is with the stored path, not the one in use. An unchanged path neither writes
    // the settings nor emits the signal.
    if (Core::FileUtils::comparePaths(path, d->sharedSettingsPath, Qt::CaseInsensitive))
        return;
    const QString old_path = d->sharedSettingsPath;
    d->sharedSettingsPath = path;
    const std::unique_ptr<QSettings> settings(Data::openLocalSettings());
    settings->setValue(QLatin1String(kTeamSettingsKey), path);
    // Member and settings file are both up to date before the signal goes out, so a slot that asks
    // for the path or reads the settings finds the new value. The old path it receives is empty if
    // the default file was in use.
    settings->sync();
    emit sharedFirmwareSettingsPathChanged(path, old_path);
}

QVariantMap FirmwareDesignManager::defaultArchitectureMatchStringMap()
{
    // A match string can't be built from its architecture name: "arria" goes with "_syn_aria" and
    // "zynq" with "_zynq". Code has to look it up in the map.
    static const char* const rows[][2] = {
        {"arria", "_syn_aria"},         {"arria2", "_syn_aria2"},         {"arria5", "_syn_aria5"},
        {"artix7", "_syn_artix7"},      {"cyclone", "_syn_cyclone"},      {"cyclone2", "_syn_cyclone2"},
        {"cyclone3", "_syn_cyclone3"},  {"cyclone4", "_syn_cyclone4"},    {"cyclone5", "_syn_cyclone5"},
        {"kintex7", "_syn_kintex7"},    {"spartan3", "_syn_spartan3"},    {"spartan3a", "_syn_spartan3a"},
        {"spartan3adsp", "_syn_spartan3adsp"}, {"spartan3e", "_syn_spartan3e"}, {"spartan6", "_syn_spartan6"},
        {"stratix", "_syn_stratix"},    {"stratix2", "_syn_stratix2"},    {"stratix3", "_syn_stratix3"},
        {"stratix4", "_syn_stratix4"},  {"stratix5", "_syn_stratix5"},    {"virtex2", "_syn_virtex2"},
        {"virtex4", "_syn_virtex4"},    {"virtex5", "_syn_virtex5"},      {"virtex6", "_syn_virtex6"},
        {"virtex7", "_syn_virtex7"},    {"virtex8", "_syn_virtex8"},      {"zynq", "_zynq"}};
    QVariantMap map;
    for (const auto& row : rows)
        map.insert(QLatin1String(row[0]), QString(QLatin1String(row[1])));
    return map;
}

// Opens the team file on every call, so loops over files should fetch the map once beforehand, as
// findArchitecturesForFiles() does.
QVariantMap FirmwareDesignManager::architectureMatchStringMap() const
{
    const QSettings settings(sharedFirmwareSettingsPath(), QSettings::IniFormat);
    const QVariantMap stored = settings.value(QLatin1String(kArchitecturesKey)).toMap();
    // An empty stored map counts as none: saving an empty map brings the defaults back.
    return stored.isEmpty() ? defaultArchitectureMatchStringMap() : stored;
}

// Replaces the whole map under one key, without merging. The settings object writes its changes
// when it goes out of scope here, so the next reading of the map finds them.
void FirmwareDesignManager::setArchitectureMatchStringMap(const QVariantMap& map)
{
    QSettings settings(sharedFirmwareSettingsPath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kArchitecturesKey), map);
}

QStringList FirmwareDesignManager::architectureNames() const
{
    return architectureMatchStringMap().keys();
}

QStringList FirmwareDesignManager::architectureMatchStrings() const
{
    QStringList list = ArchitectureMatching::classificationList(architectureMatchStringMap());
    // Takes off the simulation match string, which classificationList() puts last.
    list.removeLast();
    return list;
}

QString FirmwareDesignManager::matchStringForArchitecture(const QString& architecture) const
{
    const QVariantMap map = architectureMatchStringMap();
    // The map is asked first, so an entry stored under the simulation architecture's name wins
    // over the built-in match string.
    if (map.contains(architecture))
        return map.value(architecture).toString();
    if (architecture == simulationArchitectureName())
        return simulationMatchString();
    return invalidArchitecture();
}

QString FirmwareDesignManager::architectureNameForMatchString(const QString& match_string) const
{
    // Here the simulation string is tested before the map, the reverse of
    // matchStringForArchitecture().
    if (match_string == simulationMatchString())
        return simulationArchitectureName();
    const QVariantMap map = architectureMatchStringMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // This comparison is exact, case included, unlike the matching of file names. If two
        // architectures share a match string, the first by key order is returned.
        if (it.value().toString() == match_string)
            return it.key();
    }
    return QString();
}

// Returns the match string, not the architecture's name; architectureNameForMatchString() turns
// one into the other. Empty means that the file fits no architecture and isn't a simulation file.
QString FirmwareDesignManager::filePartOfAnyKnownArchitecture(const QString& file) const
{
    return ArchitectureMatching::firstMatch(ArchitectureMatching::baseNameOf(file),
                                            ArchitectureMatching::classificationList(architectureMatchStringMap()));
}

// Without design files, the end of the name alone decides. With them, the list must also hold the
// simulation counterpart of the file.
bool FirmwareDesignManager::filePartOfArchitecture(const QString& file, const QString& match_string,
                                                   const QList<DesignFile*>& design_files) const
{
    const QString base_name = ArchitectureMatching::baseNameOf(file);
    if (!ArchitectureMatching::isVariantOf(base_name, match_string))
        return false;
    if (design_files.isEmpty())
        return true;
    // The match string is known to end the base name here, so its length can be cut off:
    // "fifo_syn_virtex5" has 16 characters, "_syn_virtex5" 12, which leaves "fifo" to take the
    // simulation match string.
    const QString simulation = base_name.left(base_name.size() - match_string.size()) + simulationMatchString();
    for (const DesignFile* design_file : design_files) {
        if (design_file && design_file->baseName().compare(simulation, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<DesignFile*> FirmwareDesignManager::designFilesForArchitectrue(const QList<DesignFile*>& design_files,
                                                                     const QString& match_string) const
{
    QList<DesignFile*> result;
    for (DesignFile* design_file : design_files) {
        // The empty list asks for the name test only, so no simulation counterpart is needed.
        if (design_file && filePartOfArchitecture(design_file->fileName(), match_string, {}))
            result.append(design_file);
    }
    return result;
}

QStringList FirmwareDesignManager::findArchitecturesForFile(const QString& file) const
{
    return findArchitecturesForFiles(QStringList{file}).value(file);
}

// Reads the team file once and lists each folder once, however many files lie in it. Results are
// keyed by the file strings as given. A file without variants has an empty list, while one not
// reached before a stop has no entry.
QHash<QString, QStringList> FirmwareDesignManager::findArchitecturesForFiles(const QStringList& files,
                                                                            const std::function<bool()>& stopped) const
{
    const QStringList list = ArchitectureMatching::classificationList(architectureMatchStringMap());
    QHash<QString, QStringList> listings;
    QHash<QString, QStringList> results;
    // Large folders take a while: the window is kept painted meanwhile. A
    // caller that can be stopped may be stopped from the window meanwhile.
    Core::LongOperation scanning(tr("Looking for the architectures of %1 file(s)").arg(files.size()),
                                 stopped ? Core::LongOperation::StopsWithOuter : Core::LongOperation::CannotStop);
    qsizetype done = 0;
    const auto caseless = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    for (const QString& file : files) {
        // Asked once every 4096 files, first when done is 4096, since 0 is left out. Breaking off
        // keeps the results found so far.
        if (stopped && (done & 0xfff) == 0 && done > 0 && (scanning.stopped() || stopped()))
            break;
        scanning.step(done++, files.size());
        QString stem = ArchitectureMatching::baseNameOf(file);
        for (const QString& match_string : list) {
            // Reduces the name to what its variants share: "fifo_syn_virtex5" becomes "fifo". The
            // loop goes on after a cut, with the shortened stem.
            if (!match_string.isEmpty() && stem.endsWith(match_string, Qt::CaseInsensitive))
                stem.chop(match_string.size());
        }
        const QFileInfo info(file);
        const QString file_name = info.fileName();
        const QString folder_path = info.dir().path();
        auto listing = listings.find(folder_path);
        if (listing == listings.end())
            listing = listings.insert(folder_path, visibleEntriesByName(folder_path));
        // The reference holds for this round only: inserting the next folder may move the hash's
        // values.
        const QStringList& entries = listing.value();
        QStringList result;
        // The entries are sorted without regard to case: those that start
        // with the stem stand together from the first one not before it.
        for (auto entry = std::lower_bound(entries.cbegin(), entries.cend(), stem, caseless);
             entry != entries.cend() && entry->startsWith(stem, Qt::CaseInsensitive); ++entry) {
            scanning.step();
            // With "adder.vhd", "fifo.vhd", "FIFO_zynq.vhd" and "mux.vhd" and the stem "fifo", the
            // walk starts at "fifo.vhd" and ends at "mux.vhd". Only "FIFO_zynq.vhd" ends with a
            // match string and is kept.
            const QString entry_base = ArchitectureMatching::baseNameOf(*entry);
            const QString path = QDir::cleanPath(folder_path + QDir::separator() + *entry);
            // Only a file holds an architecture: a folder of that name (a
            // simulation's work folder) is none. Looked up once it matches.
            int is_file = -1;
            for (const QString& match_string : list) {
                if (match_string.isEmpty() || !entry_base.endsWith(match_string, Qt::CaseInsensitive)
                    || entry->compare(file_name, Qt::CaseInsensitive) == 0)
                    continue;
                // The answer is kept for the other match strings, so an entry costs at most one
                // look at the disk.
                if (is_file < 0)
                    is_file = QFileInfo(path).isFile() ? 1 : 0;
                if (is_file == 1)
                    result.append(path);
            }
        }
        results.insert(file, result);
    }
    return results;
}

} // namespace FirmwareBase
