#include "designmanager.h"

#include <interfaces/settingslocation.h>

#include <interfaces/designpropertynames.h>
#include <versioning/designversionstepinfo.h>

#include "designlistfactory.h"
#include "opendesignsobserver.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <structures/itemgrouping.h>
#include <structures/designstructure.h>
#include <interfaces/parsercategories.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <items/designproperty.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/itask.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>
#include <corvexacore/questions.h>
#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/subjecttypefilter.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/namingpolicyfilter.h>
#include <projectmanagement/observerprojectitemwrapper.h>
#include <projectmanagement/projectmanager.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>

namespace TervalonCore {

namespace {

DesignManager* s_designManager = nullptr;

const char kDesignNamePattern[] = "\\S{1,255}";

struct StandardPathKey
{
    const char* key;
    QString defaultValue;
};

StandardPathKey standardPathKey(Interfaces::IDesignManager::StandardPath standard_path)
{
    const QString session = CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator();
    switch (standard_path) {
    case Interfaces::IDesignManager::StandardPathBackups:
        return {"path_backups", session + QStringLiteral("backups")};
    case Interfaces::IDesignManager::StandardPathDesigns:
        return {"path_designs", session + QStringLiteral("designs")};
    case Interfaces::IDesignManager::StandardPathDesignTarget:
        return {"default_design_target_path", QStringLiteral("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}")};
    case Interfaces::IDesignManager::StandardPathExportTarget:
        return {"default_export_target_path", QStringLiteral("%{DESIGN_PATH}/%{EXPORT_FILE_PATH}")};
    }
    return {nullptr, QString()};
}

} // namespace

DesignManager* DesignManager::instance()
{
    if (s_designManager)
        return s_designManager;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_designManager)
        s_designManager = new DesignManager;
    return s_designManager;
}

Interfaces::IDesignManager* Interfaces::IDesignManager::instance()
{
    return DesignManager::instance();
}

Interfaces::DesignManagerSignals* Interfaces::DesignManagerSignals::instance()
{
    return DesignManager::instance();
}

DesignManager::DesignManager()
{
    resetCloneConfguration();
    setObjectName(QStringLiteral("Design Manager"));
    setUpOpenDesignsObserver();
    Core::CorvexaCoreApplication::objectManager()->registerObject(this);
    // The Designs mode's "Open Designs" side widget; the manager follows the
    // selection of the newest list it produced.
    auto* list_factory = new DesignListFactory(m_openDesigns, this);
    connect(list_factory, &DesignListFactory::newWidgetCreated, this, &DesignManager::handleNewDesignListWidget);
    Core::CorvexaCoreApplication::objectManager()->registerObject(list_factory);
    registerBuiltInFactories();
    m_designTypes.insert(
        QLatin1String(Constants::CUSTOM_DESIGN_TYPE), Design::staticInstanceFactoryInfo());
    // The open designs are part of every project: the observer writes and
    // reads the designs part of project files.
    m_projectItem = new ProjectManagement::ObserverProjectItemWrapper(m_openDesigns, this);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        m_projectItem, Core::CorvexaCategory(QStringLiteral("TervalonCore::Project Items (IProjectItem)"),
                                             QStringLiteral("::")));
    setUpGraphicalParts();
    readCachedSettings();
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    connect(projects, &ProjectManagement::ProjectManager::projectLoadingStarted, this,
            &DesignManager::handleProjectLoadingStarted);
    // While a project closes, its designs leave: that must not save the
    // project again without them.
    connect(projects, &ProjectManagement::ProjectManager::projectClosingStarted, this,
            [this] { m_projectClosing = true; });
    connect(projects, &ProjectManagement::ProjectManager::projectClosingFinished, this,
            [this] { m_projectClosing = false; });
}

void DesignManager::setUpOpenDesignsObserver()
{
    m_openDesigns = new OpenDesignsObserver;
    connect(m_openDesigns, &Core::Observer::numberOfSubjectsChanged, this,
            [this](Core::Observer::SubjectChangeIndication indication) {
                if (!m_countChangeHandledByCaller)
                    handleDesignCountChanged(indication);
            });
    auto* naming = new CoreGui::NamingPolicyFilter;
    naming->setUniquenessPolicy(CoreGui::NamingPolicyFilter::AllowDuplicateNames);
    naming->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\w]{1,255}")), naming));
    // Design objects carry the names of their designs, which the design-name
    // rule allows more freely: the filter names them in the views only.
    naming->setValidationChecks(CoreGui::NamingPolicyFilter::NoChecks);
    naming->setProcessingCycleValidationChecks(CoreGui::NamingPolicyFilter::NoChecks);
    m_openDesigns->installSubjectFilter(naming);
    Core::ObserverHints* hints = m_openDesigns->displayHints();
    hints->setNamingControlHint(1);
    hints->setDisplayFlagsHint(0xB);
    hints->setActionHints(0x8);
    hints->setDragDropHint(1);
    hints->setHierarchicalDisplayHint(2);
    // Only designs are open designs.
    m_openDesigns->setChildType(tr("Open Designs"))
        ->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("com.TervalonCore.Interfaces.IDesign/1.0"),
                                               tr("Open Designs")));
    m_openDesigns->toggleCorvexaPropertyChangeEvents(true);
    // None active must be allowed: clearing the active design leaves none.
    m_activityFilter = m_openDesigns->enableActivityControl(1, 1, 0, 0, 0, 0, true);
    m_openDesigns->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                                   | Core::Interfaces::IModificationNotifier::NotifySubjects,
                                        true);
}

void DesignManager::registerBuiltInFactories()
{
    // The core's own classes.
    registerFactoryInterface(&DesignFile::factory, Core::FactoryItemID(QStringLiteral("Design File")));
    registerFactoryInterface(&DesignVersionStepInfo::factory,
                             Core::FactoryItemID(QStringLiteral("Version Information")));
    registerFactoryInterface(&DesignFolder::factory, Core::FactoryItemID(QStringLiteral("Design Folder")));
    registerFactoryInterface(&FileAssociation::factory, Core::FactoryItemID(QStringLiteral("File Association")));
    registerFactoryInterface(&DesignTarget::factory, Core::FactoryItemID(QStringLiteral("Design Target")));
    registerFactoryInterface(&DesignNode::factory, Core::FactoryItemID(QStringLiteral("Design Node")));
    registerFactoryInterface(&DesignProperty::factory, Core::FactoryItemID(QStringLiteral("Design Property")));
    registerFactoryInterface(&Design::factory, Core::FactoryItemID(Design::staticInstanceFactoryInfo().factoryTag()));
    registerFactoryInterface(&ItemGrouping::factory,
                             Core::FactoryItemID(ItemGrouping::staticInstanceFactoryInfo().factoryTag()));
    registerFactoryInterface(&BuildConfiguration::factory,
                             Core::FactoryItemID(BuildConfiguration::staticInstanceFactoryInfo().factoryTag()));
    registerFactoryInterface(&BuildStepProperty::factory,
                             Core::FactoryItemID(BuildStepProperty::staticInstanceFactoryInfo().factoryTag()));
}

DesignManager::~DesignManager() = default;

void DesignManager::readCachedSettings()
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    m_defaultAuthor = settings.value(QStringLiteral("default_author"), QString()).toString();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ColorConventions"));
    m_colorFileExisting = settings.value(QStringLiteral("file_color_existing"), QColor(QStringLiteral("#00aa00"))).value<QColor>();
    m_colorFileNotExisting = settings.value(QStringLiteral("file_color_not_existing"), QColor(QStringLiteral("#ff0000"))).value<QColor>();
}

DesignManager::ExecStyle DesignManager::executionStyle() const
{
    return Core::Questions::isCommandLine() ? CommandLineExecution : GraphicalExecution;
}

void DesignManager::setExecutionStyle(ExecStyle style)
{
    Core::Questions::setExecutionStyle(style == CommandLineExecution ? Core::Questions::CommandLineExecution
                                                                     : Core::Questions::GraphicalExecution);
}

bool DesignManager::validateDesignName(const QString& name, QString* message) const
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QLatin1String(kDesignNamePattern)));
    const bool valid = pattern.match(name).hasMatch();
    const qsizetype bytes = name.toUtf8().size();
    if (valid && bytes > MaximumDesignNameBytes) {
        if (message)
            *message = QStringLiteral("Design name \"%1...\" is too long: it takes %2 bytes in UTF-8, and a design "
                                      "name may take at most %3, so that the files named after the design fit the "
                                      "file system's limit of 255 bytes per file name.")
                           .arg(name.left(40))
                           .arg(bytes)
                           .arg(MaximumDesignNameBytes);
        return false;
    }
    if (message) {
        *message = QStringLiteral("Design name \"") + name + QLatin1Char('"')
                   + (valid ? QStringLiteral(" is valid.")
                            : QStringLiteral(" is not valid: a design name is 1 to 255 characters long and holds "
                                             "no white space (no blanks, tabs or line breaks)."));
    }
    return valid;
}

QString DesignManager::standardPath(StandardPath standard_path) const
{
    const StandardPathKey key = standardPathKey(standard_path);
    if (!key.key)
        return QString();
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    const QString value = settings.value(QLatin1String(key.key), key.defaultValue).toString();
    return Core::FileUtils::toNativeSeparators(value);
}

void DesignManager::setStandardPath(StandardPath standard_path, const QString& path)
{
    const StandardPathKey key = standardPathKey(standard_path);
    if (!key.key)
        return;
    const QString old_path = standardPath(standard_path);
    // Case is ignored only where the file system ignores it.
    if (Core::FileUtils::comparePaths(old_path, path, Qt::CaseInsensitive))
        return;
    {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Designs"));
        settings.beginGroup(QStringLiteral("Environment"));
        settings.setValue(QLatin1String(key.key), path);
    }
    emit standardPathChanged(standard_path, path, old_path);
}

QColor DesignManager::colorFileExisting() const
{
    return m_colorFileExisting;
}

QColor DesignManager::colorFileNotExisting() const
{
    return m_colorFileNotExisting;
}

QString DesignManager::defaultAuthor() const
{
    if (m_defaultAuthor.isEmpty()) {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        m_defaultAuthor = settings.value(QStringLiteral("Designs/Environment/default_author"), QString()).toString();
    }
    return m_defaultAuthor;
}

QString DesignManager::defaultVendor() const
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    const QString vendor = settings.value(QStringLiteral("Designs/Environment/organization_name")).toString().trimmed();
    return vendor.isEmpty() ? QStringLiteral("private") : vendor;
}

QString DesignManager::localSettingsPath() const
{
    return SettingsLocation::localSettingsPath();
}

QString DesignManager::sharedSettingsPath(const QString& settings_name) const
{
    return SettingsLocation::sharedSettingsPath(settings_name);
}

bool DesignManager::registerDesignType(Core::InstanceFactoryInfo factory_info)
{
    if (!factory_info.isValid())
        return false;
    const QString tag = factory_info.factoryTag();
    if (m_designTypes.contains(tag)) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("Failed to register design type, it already exists: ") + tag);
        return false;
    }
    m_designTypes.insert(tag, factory_info);
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info,
                                            QStringLiteral("Successfully registered new design type: ") + tag);
    return true;
}

Core::InstanceFactoryInfo DesignManager::designFactoryInfo(const QString& design_type_name) const
{
    return m_designTypes.value(design_type_name);
}

QStringList DesignManager::designTypeNames() const
{
    return m_designTypes.keys();
}

QIcon DesignManager::designTypeIcon(const QString& design_type_name) const
{
    if (design_type_name == QLatin1String(Constants::CUSTOM_DESIGN_TYPE))
        return QIcon(QStringLiteral(":/icons/mode_designs_64x64.png"));
    if (!m_designTypes.contains(design_type_name))
        return QIcon();
    return QIcon(m_designTypes.value(design_type_name).iconPath());
}

void DesignManager::registerFactoryInterface(Core::FactoryInterface<QObject>* factory_interface,
                                             Core::FactoryItemID factory_item_id)
{
    const QString tag = factory_item_id.tag();
    if (tag.isEmpty() || m_factories.contains(tag))
        return;
    m_factories.insert(tag, factory_interface);
    m_factoryTags.insert(tag, factory_item_id);
}

QStringList DesignManager::providedFactories() const
{
    return {QLatin1String(Constants::DESIGN_FACTORY)};
}

QStringList DesignManager::providedFactoryTags(const QString& factory_name,
                                               const Core::CorvexaCategory& category_filter, bool* ok) const
{
    const bool ours = factory_name == QLatin1String(Constants::DESIGN_FACTORY);
    if (ok)
        *ok = ours;
    QStringList tags;
    if (!ours)
        return tags;
    for (auto it = m_factoryTags.cbegin(); it != m_factoryTags.cend(); ++it) {
        if (category_filter.isEmpty() || it.value().category() == category_filter)
            tags.append(it.key());
    }
    return tags;
}

QObject* DesignManager::createInstance(const Core::InstanceFactoryInfo& factory_info)
{
    if (factory_info.factoryName() != QLatin1String(Constants::DESIGN_FACTORY))
        return nullptr;
    Core::FactoryInterface<QObject>* factory = m_factories.value(factory_info.factoryTag());
    return factory ? factory->createInstance() : nullptr;
}

Core::CorvexaCategory DesignManager::categoryForTag(const QString& factory_name, const QString& tag, bool* ok) const
{
    const bool known
        = factory_name == QLatin1String(Constants::DESIGN_FACTORY) && m_factoryTags.contains(tag);
    if (ok)
        *ok = known;
    return known ? m_factoryTags.value(tag).category() : Core::CorvexaCategory();
}

QMap<QString, Core::CorvexaCategory> DesignManager::tagCategoryMap(const QString& factory_name, bool* ok) const
{
    const bool ours = factory_name == QLatin1String(Constants::DESIGN_FACTORY);
    if (ok)
        *ok = ours;
    QMap<QString, Core::CorvexaCategory> map;
    if (!ours)
        return map;
    for (auto it = m_factoryTags.cbegin(); it != m_factoryTags.cend(); ++it)
        map.insert(it.key(), it.value().category());
    return map;
}

} // namespace TervalonCore

#include "moc_designmanager.cpp"
