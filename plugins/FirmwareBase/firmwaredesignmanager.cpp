// The firmware design manager: life cycle, HDL typing, top levels and
// top-level instance names. Architectures are in
// firmwaredesignmanager_architectures.cpp, source selection and core search
// paths in firmwaredesignmanager_sources.cpp.
#include "firmwaredesignmanager.h"

#include "firmwaredesignmanager_p.h"

#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/objectmanager.h>
#include <mimetypes/mimedatabase.h>
#include <mimetypes/mimetype.h>

#include <QMutex>

#include <algorithm>
#include <QSettings>

using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

namespace FirmwareBase {

namespace {

FirmwareDesignManager* s_instance = nullptr;

const char kVhdl[] = "text/x-vhdl";
const char kVerilog[] = "text/x-verilog";

// The fallback is used only if the MIME database does not know the type. A known type is trusted
// as it stands, even when it lists no suffixes.
QStringList mimeSuffixes(const char* mime_type, const QStringList& fallback)
{
    const MimeTypes::MimeType type =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForName(QLatin1String(mime_type));
    if (!type.isValid())
        return fallback;
    QStringList suffixes;
    for (QString suffix : type.suffixes()) {
        // Entries may be written as patterns: "*.vhd" becomes "vhd", the dotless form that the
        // suffix comparisons expect. The loop works on a copy because the text is changed.
        suffix.remove(QStringLiteral("*."));
        suffixes.append(suffix);
    }
    return suffixes;
}

// Everything behind the last dot of a file name, as QFileInfo::suffix.
QString lastSuffix(const QString& file_name)
{
    const qsizetype slash = file_name.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? file_name : file_name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Everything behind the first dot of the name: pkg.body.vhd gives "body.vhd", where lastSuffix
// gives "vhd". The folder part is cut off first, so the dot in v1.2/top.vhd does not count. Only
// forward slashes are recognised.
QString completeSuffix(const QString& file_name)
{
    const qsizetype slash = file_name.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? file_name : file_name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

// The caller owns the returned object and must delete it; the constructor holds it in a
// unique_ptr.
QSettings* FirmwareDesignManager::Data::openLocalSettings()
{
    return new QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
}

FirmwareDesignManager* FirmwareDesignManager::instance()
{
    if (s_instance)
        return s_instance;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_instance)
        s_instance = new FirmwareDesignManager;
    return s_instance;
}

// Reads the shared settings path and the colour once, when the instance is created.
// colorFileUngenerated returns this stored colour, so an edit to the settings file does not reach
// it while the program runs.
FirmwareDesignManager::FirmwareDesignManager()
    : d(new Data)
{
    setObjectName(QStringLiteral("Firmware Design Manager"));
    const std::unique_ptr<QSettings> settings(Data::openLocalSettings());
    // The keys below are relative to this group, so the first one is
    // FirmwareDesigns/Environment/shared_firmware_team_settings in full.
    settings->beginGroup(QStringLiteral("FirmwareDesigns"));
    d->sharedSettingsPath =
        settings->value(QStringLiteral("Environment/shared_firmware_team_settings")).toString();
    d->colorUngenerated = settings->value(QStringLiteral("ColorConventions/file_color_ungenerated"),
                                          QColor(QStringLiteral("#0000ff")))
                              .value<QColor>();
}

FirmwareDesignManager::~FirmwareDesignManager()
{
    delete d;
}

void FirmwareDesignManager::initialize()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // Qt::UniqueConnection keeps a second initialize call from making the handlers run twice for
    // each addition. It works only with member functions, so these slots cannot simply be turned
    // into lambdas.
    connect(designs, &TervalonCore::DesignManager::designFileAdded, this,
            &FirmwareDesignManager::handleFileAdditions, Qt::UniqueConnection);
    connect(designs, &TervalonCore::DesignManager::designFolderAdded, this,
            &FirmwareDesignManager::handleFolderAdditions, Qt::UniqueConnection);
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    structures->registerDesignStructureDesignTypeLink(firmwareDesignTypeName(), hdlDesignStructureName());
    // Only an empty default is filled in, so a structure that was chosen earlier survives each
    // start.
    if (structures->defaultStructureIdForDesignType(firmwareDesignTypeName()).isEmpty())
        structures->setDefaultStructureIdForDesignType(firmwareDesignTypeName(), hdlDesignStructureName());
}

void FirmwareDesignManager::finalize()
{
}

void FirmwareDesignManager::handleFileAdditions(DesignFile* design_file)
{
    Q_UNUSED(design_file)
}

// Gives new folders of firmware designs an explicit "false" for the core search path. Null
// folders, folders without a design and designs of other types are ignored.
void FirmwareDesignManager::handleFolderAdditions(DesignFolder* design_folder)
{
    IDesign* design = design_folder ? design_folder->design() : nullptr;
    if (!design || design->designTypeName() != firmwareDesignTypeName())
        return;
    // Tests whether the property exists, not its value: a folder that arrives with the property
    // already set to true must not be reset.
    if (!Core::ObjectManager::propertyExists(design_folder, coreSearchPathProperty()))
        setCoreSearchPath(design_folder, false);
}

QColor FirmwareDesignManager::colorFileUngenerated() const
{
    return d->colorUngenerated;
}

// Goes through every type that fits the name, not just the best one, and accepts types derived
// from the VHDL or Verilog type, so a more specialised HDL type still counts.
bool FirmwareDesignManager::isDesignFile(const QString& file_name) const
{
    if (file_name.isEmpty())
        return false;
    const QList<MimeTypes::MimeType> types =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypesForFileName(file_name);
    for (const MimeTypes::MimeType& type : types) {
        if (type.inherits(QLatin1String(kVerilog)) || type.inherits(QLatin1String(kVhdl)))
            return true;
    }
    return false;
}

bool FirmwareDesignManager::isTestbench(const DesignFile* file)
{
    if (!file)
        return false;
    // Checked before the type, so a file placed in this node is a test bench even if its name and
    // type say nothing of the kind.
    if (file->customNode() == testbenchNodeName())
        return true;
    const MimeTypes::MimeType type =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(file->actualFilePath());
    if (!type.isValid())
        return false;
    // The type's own name is added to its ancestors, so both a "-testbench" type and a type
    // derived from one are recognised.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString& name) { return name.endsWith(QLatin1String("-testbench")); });
}

QStringList FirmwareDesignManager::fileExtensionsForSourceType(FirmwareSourceTypeFlags source_type) const
{
    // Compares the whole flag value, so only a single type finds its case. A combination such as
    // SourceTypeHDL, which is 1 | 2 = 3, ends in the default branch with an empty list; callers
    // ask for each type separately.
    switch (int(source_type)) {
    case SourceTypeVHDL:
        return mimeSuffixes(kVhdl, {QStringLiteral("vhd"), QStringLiteral("vhdl")});
    case SourceTypeVerilog:
        return mimeSuffixes(kVerilog, {QStringLiteral("v"), QStringLiteral("tf"), QStringLiteral("h")});
    case SourceTypeEDIF:
        return {QStringLiteral("edf"), QStringLiteral("edif")};
    case SourceTypeNGC:
        return {QStringLiteral("ngc")};
    default:
        return QStringList();
    }
}

// Returns the first type in the order of the list whose extensions hold this one. The comparison
// respects case; the retry in lower case is left to fileNameFirmwareSourceType.
FirmwareDesignManager::FirmwareSourceType
FirmwareDesignManager::fileExtensionFirmwareSourceType(const QString& extension) const
{
    for (FirmwareSourceType type : {SourceTypeVHDL, SourceTypeVerilog, SourceTypeEDIF, SourceTypeNGC}) {
        if (fileExtensionsForSourceType(type).contains(extension, Qt::CaseSensitive))
            return type;
    }
    return SourceTypeNone;
}

FirmwareDesignManager::FirmwareSourceType FirmwareDesignManager::fileNameFirmwareSourceType(const QString& file_name) const
{
    // The vendors' tools take a suffix in capitals (B.VHD) as the same kind.
    const auto typeOf = [this](const QString& suffix) {
        // The spelling as given comes first, so a suffix that the MIME database lists in capitals
        // keeps its own match.
        const FirmwareSourceType type = fileExtensionFirmwareSourceType(suffix);
        return type != SourceTypeNone ? type : fileExtensionFirmwareSourceType(suffix.toLower());
    };
    const QString complete = completeSuffix(file_name);
    const FirmwareSourceType type = typeOf(complete);
    if (type != SourceTypeNone)
        return type;
    // More dots than the suffix needs (pkg.body.vhd): the last suffix decides.
    const QString last = lastSuffix(file_name);
    // With a single dot both suffixes are the same and have already been tried, so a second lookup
    // could not find more.
    return last == complete ? SourceTypeNone : typeOf(last);
}

FirmwareDesignManager::FirmwareSourceType FirmwareDesignManager::fileFirmwareSourceType(const DesignFile* file) const
{
    return file ? fileNameFirmwareSourceType(file->fileName()) : SourceTypeNone;
}

// Collects the extensions for each flag that is set, in the fixed order HDL, NGC, EDIF;
// TopLevelNone gives an empty list. VHDL and Verilog are queried one by one because
// fileExtensionsForSourceType does not answer for combined types.
QStringList FirmwareDesignManager::fileExtensionsForTopLevelType(DesignTopLevelTypeFlags types) const
{
    QStringList extensions;
    if (types.testFlag(TopLevelHdl))
        extensions << fileExtensionsForSourceType(SourceTypeVHDL) << fileExtensionsForSourceType(SourceTypeVerilog);
    if (types.testFlag(TopLevelNgc))
        extensions << fileExtensionsForSourceType(SourceTypeNGC);
    if (types.testFlag(TopLevelEdif))
        extensions << fileExtensionsForSourceType(SourceTypeEDIF);
    return extensions;
}

// Respects case and makes no second attempt in lower case, so this test is stricter than the
// typing of source files.
FirmwareDesignManager::DesignTopLevelType FirmwareDesignManager::designTopLevelForExtension(const QString& extension) const
{
    for (DesignTopLevelType type : {TopLevelHdl, TopLevelNgc, TopLevelEdif}) {
        if (fileExtensionsForTopLevelType(type).contains(extension, Qt::CaseSensitive))
            return type;
    }
    return TopLevelNone;
}

// The complete suffix alone decides here. For pkg.body.vhd that is "body.vhd", so the file can be
// a VHDL source without qualifying as a top level by its "vhd" ending.
FirmwareDesignManager::DesignTopLevelType FirmwareDesignManager::designTopLevelForFile(const DesignFile* file) const
{
    return file ? designTopLevelForExtension(file->completeSuffix()) : TopLevelNone;
}

FirmwareDesignManager::DesignTopLevelType FirmwareDesignManager::findDesignTopLevelType(IDesign* design) const
{
    const DesignFile* top_level = design ? design->findDesignTopLevel() : nullptr;
    return top_level ? designTopLevelForExtension(top_level->completeSuffix()) : TopLevelNone;
}

// A null design gives an empty string, which topLevelInstanceName takes to mean that no explicit
// name was set.
QString FirmwareDesignManager::getExplicitTopLevelInstanceName(IDesign* design) const
{
    return design ? design->getDesignPropertyValue(topLevelInstanceNameProperty()).toString() : QString();
}

void FirmwareDesignManager::setExplicitTopLevelInstanceName(IDesign* design, const QString& name) const
{
    if (design)
        design->setDesignPropertyValue(topLevelInstanceNameProperty(), name, false, false, Core::CorvexaCategory());
}

// Removes the property itself instead of emptying its value.
void FirmwareDesignManager::clearExplicitTopLevelInstanceName(IDesign* design) const
{
    if (design)
        design->removeDesignProperty(topLevelInstanceNameProperty());
}

QString FirmwareDesignManager::topLevelInstanceName(IDesign* design) const
{
    if (!design)
        return QString();
    const QString explicit_name = getExplicitTopLevelInstanceName(design);
    if (!explicit_name.isEmpty())
        return explicit_name;
    const DesignFile* top_level = design->findDesignTopLevel();
    if (!top_level)
        return design->designName();
    QString name = top_level->baseName();
    if (!name.endsWith(QLatin1String("_entity"), Qt::CaseInsensitive))
        return name;
    // Seven is the length of "_entity"; the ending was matched without regard to case, so it is
    // cut by length.
    name.chop(7);
    // A leading slash is dropped only on this path, after an "_entity" ending was removed; other
    // base names are returned unchanged above.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

QString FirmwareDesignManager::stringToHDLAuthorFormat(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        bool is_number = false;
        // The converted number is not used, only the flag that tells whether the character is a
        // digit.
        QString(c).toInt(&is_number);
        // A character without case equals its own upper case, so underscores and digits have to be
        // ruled out by name or they would be marked with "@" like capitals.
        if (c != QLatin1Char('_') && c == c.toUpper() && !is_number)
            result += QStringLiteral("@%1").arg(c.toLower());
        else
            result += c;
    }
    return result;
}

} // namespace FirmwareBase
