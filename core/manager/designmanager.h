#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesignmanager.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/factoryinterface.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/ifactoryprovider.h>

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QString>

namespace TervalonCore {

// The process-wide design manager: the registry of open designs, design types
// and factories, parser dispatch, the standard paths and the local settings file.
class TERVALONCORE_EXPORT DesignManager : public QObject,
                                           public Interfaces::IDesignManager,
                                           public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignManager Core::Interfaces::IFactoryProvider)

public:
    enum ExecStyle { GraphicalExecution = 0, CommandLineExecution = 1 };

    static DesignManager* instance();
    ~DesignManager() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // The style is process-wide: questions follow it too.
    ExecStyle executionStyle() const;
    void setExecutionStyle(ExecStyle style);

    bool validateDesignName(const QString& name, QString* message = nullptr) const override;

    // Macros in the target paths are kept unexpanded.
    QString standardPath(StandardPath standard_path) const override;
    void setStandardPath(StandardPath standard_path, const QString& path) override;

    QColor colorFileExisting() const override;
    QColor colorFileNotExisting() const override;
    QString defaultAuthor() const override;
    // The INI file of local settings in the application's session folder.
    QString localSettingsPath() const override;
    // A further INI file of that name beside the local settings file.
    QString sharedSettingsPath(const QString& settings_name) const override;

    // Design types: the kinds of design that can be created or opened.
    bool registerDesignType(Core::InstanceFactoryInfo factory_info);
    Core::InstanceFactoryInfo designFactoryInfo(const QString& design_type_name) const;
    QStringList designTypeNames() const;
    QIcon designTypeIcon(const QString& design_type_name) const;
    // The first registration of a tag wins; later ones are ignored.
    void registerFactoryInterface(Core::FactoryInterface<QObject>* factory_interface,
                                  Core::FactoryItemID factory_item_id);

    // The "Design Factory" through which the object pool creates objects by tag.
    QStringList providedFactories() const override;
    QStringList providedFactoryTags(const QString& factory_name,
                                    const Core::CorvexaCategory& category_filter = Core::CorvexaCategory(),
                                    bool* ok = nullptr) const override;
    QObject* createInstance(const Core::InstanceFactoryInfo& factory_info) override;
    Core::CorvexaCategory categoryForTag(const QString& factory_name, const QString& tag,
                                         bool* ok = nullptr) const override;
    QMap<QString, Core::CorvexaCategory> tagCategoryMap(const QString& factory_name,
                                                        bool* ok = nullptr) const override;

    // Parsers found by a graphical initialisation; reading and writing ask the pool itself.
    QList<Interfaces::IDesignParser*> designParsers() const;
    QList<QAction*> designParsersActions(Core::CorvexaCategory category, DesignIdParameters parameters) const;
    // Hands the file to the first parser whose format lists the file's suffix;
    // an empty format means any. The result is not added to the open designs.
    Interfaces::IDesign* parseDesignFromFile(const QString& file_path, QString format = QString(),
                                             DesignItems items = AllDesignItems,
                                             Interfaces::IDesignParser::DesignParserOption options = {},
                                             Core::Interfaces::ITask* task = nullptr);
    bool parseDesignToFile(Interfaces::IDesign* design, const QString& file_path, QString format = QString(),
                           DesignItems items = AllDesignItems,
                           Interfaces::IDesignParser::DesignParserOption options = {},
                           Core::Interfaces::ITask* task = nullptr);
    // Whether a file name ends with one of the suffixes of a format's suffix text.
    static bool fileMatchesSuffixes(const QString& file_path, const QString& suffix_text);

signals:
    void standardPathChanged(TervalonCore::Interfaces::IDesignManager::StandardPath standard_path,
                             const QString& new_path, const QString& old_path);

private:
    DesignManager();
    void readCachedSettings();
    void registerBuiltInFactories();
    Interfaces::IDesignParser* parserForFile(const QString& file_path, const QString& format,
                                             QString* format_name) const;

    mutable QString m_defaultAuthor;
    QColor m_colorFileExisting;
    QColor m_colorFileNotExisting;
    QHash<QString, Core::InstanceFactoryInfo> m_designTypes;
    QMap<QString, Core::FactoryInterface<QObject>*> m_factories;
    QMap<QString, Core::FactoryItemID> m_factoryTags;
    QList<Interfaces::IDesignParser*> m_designParsers;
};

} // namespace TervalonCore
