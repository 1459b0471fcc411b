/*
 * Answers questions about a plug-in from its JSON metadata. The descriptive getters all go through
 * pluginMetaData(), which returns the object handed over by setPluginMetaData() or, failing that,
 * looks it up once in the binary that holds the class. Texts meant for users then pass through
 * metaDataText() for translation and placeholders, while version, vendor and addresses are
 * returned as written.
 */
#include "iplugin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPluginLoader>
#include <QRegularExpression>

#include <dlfcn.h>

namespace ExtensionSystem {

namespace {

QString metaText(const QJsonObject& metaData, const char* key)
{
    return metaData.value(QLatin1String(key)).toString();
}

QString placeholderValue(const QJsonObject& metaData, const QString& name)
{
    if (name == QLatin1String("ApplicationName"))
        return QCoreApplication::applicationName();
    // Inserted as written: the value is neither translated nor searched for further placeholders,
    // so keys that refer to each other cannot loop.
    const QJsonValue value = metaData.value(name);
    // A name that stands for nothing stays in sight rather than vanishing.
    return value.isString() ? value.toString() : QStringLiteral("%{%1}").arg(name);
}

// The metadata that moc compiled from the plug-in's JSON file into the binary
// (module, library or program) that holds the class's meta-object; empty when
// that binary carries another class's metadata or none.
QJsonObject compiledPluginMetaData(const QMetaObject* meta)
{
    Dl_info info;
    // The meta-object is static data of the binary that defines the class, so its address leads to
    // that file.
    if (!dladdr(static_cast<const void*>(meta), &info) || !info.dli_fname)
        return {};
    QString path = QFile::decodeName(info.dli_fname);
    // Only the program itself is named as it was started, possibly relative.
    if (QFileInfo(path).isRelative() && QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    const QJsonObject raw = QPluginLoader(path).metaData();
    if (raw.value(QLatin1String("IID")).toString() != QLatin1String(IPlugin_iid))
        return {};
    const QString className = QString::fromLatin1(meta->className());
    const QString compiledName = raw.value(QLatin1String("className")).toString();
    // The compiled name may lack the namespace: "Demo::Plugin" accepts "Plugin", but "DemoPlugin"
    // does not, because the "::" must match too.
    if (compiledName != className && !className.endsWith(QLatin1String("::") + compiledName))
        return {};
    return raw.value(QLatin1String("MetaData")).toObject();
}

} // namespace

IPlugin::IPlugin(QObject* parent)
    : QObject(parent)
{
}

IPlugin::~IPlugin() = default;

bool IPlugin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void IPlugin::finalize()
{
}

QString IPlugin::metaDataText(const QJsonObject& metaData, const QString& key)
{
    QString text = metaData.value(key).toString();
    // Translation comes before expansion, since the lookup needs the source text exactly as the
    // JSON file has it, placeholders included.
    if (metaData.value(QLatin1String("Translatable")).toArray().contains(QJsonValue(key))) {
        const QByteArray context = metaText(metaData, "TranslationContext").toUtf8();
        const QByteArray source = text.toUtf8();
        text = QCoreApplication::translate(context.constData(), source.constData());
    }
    if (!text.contains(QLatin1String("%{")))
        return text;
    static const QRegularExpression placeholder(QStringLiteral("%\\{(\\w+)\\}"));
    QString expanded;
    qsizetype done = 0;
    // Copies the text between matches and replaces each match. In "See %{Url}." the match spans 4
    // to 10, so "See ", the value and the final "." are joined.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        expanded += QStringView(text).mid(done, match.capturedStart() - done);
        expanded += placeholderValue(metaData, match.captured(1));
        done = match.capturedEnd();
    }
    expanded += QStringView(text).mid(done);
    return expanded;
}

// May be translated or expanded, so it can differ from the raw "Name" that identifies the plug-in
// in dependencies.
QString IPlugin::pluginName() const
{
    const QString name = metaDataText(pluginMetaData(), QStringLiteral("Name"));
    return name.isEmpty() ? objectName() : name;
}

QString IPlugin::pluginVersion() const
{
    return metaText(pluginMetaData(), "Version");
}

Core::VersionInformation IPlugin::pluginVersionInformation() const
{
    const Core::VersionNumber version(pluginVersion());
    return Core::VersionInformation(version, {version});
}

Core::CorvexaCategory IPlugin::pluginCategory() const
{
    return Core::CorvexaCategory(metaDataText(pluginMetaData(), QStringLiteral("Category")));
}

QString IPlugin::pluginPublisher() const
{
    return metaText(pluginMetaData(), "Vendor");
}

QString IPlugin::pluginPublisherWebsite() const
{
    return metaText(pluginMetaData(), "Url");
}

QString IPlugin::pluginPublisherContact() const
{
    return metaText(pluginMetaData(), "Contact");
}

QString IPlugin::pluginDescription() const
{
    return metaDataText(pluginMetaData(), QStringLiteral("Description"));
}

QString IPlugin::pluginCopyright() const
{
    return metaDataText(pluginMetaData(), QStringLiteral("Copyright"));
}

QStringList IPlugin::pluginDependencies() const
{
    QStringList names;
    // An entry that is not a string yields an empty name; a missing list yields none.
    for (const QJsonValue& value : pluginMetaData().value(QLatin1String("Dependencies")).toArray())
        names << value.toString();
    return names;
}

QJsonObject IPlugin::pluginMetaData() const
{
    // The flag, not an empty object, marks the lookup as done, so a fruitless search is not
    // repeated. Call this only on a fully constructed object: inside a base constructor
    // metaObject() is still the base class's, and that result would be kept.
    if (!m_metaDataKnown) {
        m_metaData = compiledPluginMetaData(metaObject());
        m_metaDataKnown = true;
    }
    return m_metaData;
}

// Called before the first read, this spares the lookup in the binary; called later, it replaces
// the result.
void IPlugin::setPluginMetaData(const QJsonObject& metaData)
{
    m_metaData = metaData;
    m_metaDataKnown = true;
}

} // namespace ExtensionSystem
