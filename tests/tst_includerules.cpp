// The include rules in LAYERS hold for every source of the tree: each
// #include of a source outside the tests, fixtures and benchmarks names a
// header of its own folder or of a folder its rule allows, a folder marked
// "no widgets" includes no header of Qt Widgets, and every folder has a rule.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtTest>
#include <testsupport/testmain.h>

namespace {

const QStringList kUnits{QStringLiteral("framework"), QStringLiteral("core"), QStringLiteral("tcl"),
                         QStringLiteral("plugins"), QStringLiteral("app")};
// The folders that hold no product code.
const QStringList kSkippedFolders{QStringLiteral("tests"), QStringLiteral("fixtures"),
                                  QStringLiteral("benchmarks")};

struct Rule
{
    int line = 0;
    QStringList allowed;
    bool noWidgets = false;
};

// One section of LAYERS: its folders bottom first and their rules.
struct Section
{
    QStringList order;
    QHash<QString, Rule> rules;
};

struct Rules
{
    Section top;
    Section core;
    QStringList errors;
};

QString rootPath()
{
    return QDir::cleanPath(QStringLiteral(TRV_TEST_SOURCE_DIR "/.."));
}

Rules readRules(const QString& path)
{
    Rules rules;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rules.errors << QStringLiteral("%1: cannot be read").arg(path);
        return rules;
    }
    Section* section = nullptr;
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        ++number;
        QString line = in.readLine();
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("[top]")) {
            section = &rules.top;
            continue;
        }
        if (line == QLatin1String("[core]")) {
            section = &rules.core;
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (!section || colon < 1) {
            rules.errors << QStringLiteral("LAYERS:%1: expected \"folder: folders it may include\"").arg(number);
            continue;
        }
        const QString folder = line.left(colon).trimmed();
        QString rest = line.mid(colon + 1);
        Rule rule;
        rule.line = number;
        if (rest.contains(QLatin1String("no widgets"))) {
            rule.noWidgets = true;
            rest.remove(QLatin1String("no widgets"));
        }
        rule.allowed = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (section->rules.contains(folder))
            rules.errors << QStringLiteral("LAYERS:%1: %2 has a rule already").arg(number).arg(folder);
        // A rule names only folders below it: the layers cannot loop.
        for (const QString& allowed : std::as_const(rule.allowed)) {
            static const QRegularExpression plugin(QStringLiteral("^plugins/"));
            const bool all_plugins =
                allowed == QLatin1String("plugins") && !section->order.filter(plugin).isEmpty();
            if (!section->order.contains(allowed) && !all_plugins)
                rules.errors << QStringLiteral("LAYERS:%1: %2 may include only folders below it, not %3")
                                    .arg(number)
                                    .arg(folder, allowed);
        }
        section->order << folder;
        section->rules.insert(folder, rule);
    }
    return rules;
}

bool skipped(const QString& relative_path)
{
    const QStringList parts = relative_path.split(QLatin1Char('/'));
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (kSkippedFolders.contains(parts.at(i)))
            return true;
    }
    return false;
}

// The unit of the top level a path of the tree lies in: "core",
// "plugins/Name", ...; empty outside the units.
QString unitOf(const QString& relative_path)
{
    const QStringList parts = relative_path.split(QLatin1Char('/'));
    if (parts.size() < 2 || !kUnits.contains(parts.first()))
        return QString();
    if (parts.first() == QLatin1String("plugins"))
        return parts.size() > 2 ? QStringLiteral("plugins/") + parts.at(1) : QString();
    return parts.first();
}

// The folder of core/ a path lies in; empty for the files at the top of core/.
QString coreFolderOf(const QString& relative_path)
{
    const QStringList parts = relative_path.split(QLatin1Char('/'));
    return parts.size() > 2 ? parts.at(1) : QString();
}

class Checker
{
public:
    explicit Checker(const Rules& rules)
        : m_rules(rules)
        , m_root(rootPath())
    {
        const QDir widgets(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
        for (const QString& name : widgets.entryList(QDir::Files))
            m_widgetHeaders.insert(name);
    }

    QStringList sources() const
    {
        QStringList result;
        for (const QString& unit : kUnits) {
            QDirIterator it(m_root + QLatin1Char('/') + unit, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString relative = QDir(m_root).relativeFilePath(it.next());
                if (!skipped(relative))
                    result << relative;
            }
        }
        result.sort();
        return result;
    }

    // Without Qt's header folder, a bare <QDialog> would pass unseen.
    bool knowsWidgetHeaders() const { return m_widgetHeaders.contains(QStringLiteral("QWidget")); }

    QStringList check(const QString& relative_path) const
    {
        QStringList failures;
        QFile file(m_root + QLatin1Char('/') + relative_path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("%1: cannot be read").arg(relative_path)};
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
        QTextStream in(&file);
        int number = 0;
        while (!in.atEnd()) {
            ++number;
            const QRegularExpressionMatch match = include.match(in.readLine());
            if (!match.hasMatch())
                continue;
            const QString failure = checkInclude(relative_path, match.captured(1) == QLatin1String("\""),
                                                 match.captured(2));
            if (!failure.isEmpty())
                failures << QStringLiteral("%1:%2: %3").arg(relative_path).arg(number).arg(failure);
        }
        return failures;
    }

private:
    // Where the compiler finds a header: beside the source when quoted, then
    // in the folders the targets name (a unit's own top folder first).
    QString resolve(const QString& from, bool quoted, const QString& header) const
    {
        const QString dir = QFileInfo(from).path();
        if (quoted && QFileInfo::exists(m_root + QLatin1Char('/') + dir + QLatin1Char('/') + header))
            return QDir::cleanPath(dir + QLatin1Char('/') + header);
        const QString unit = unitOf(from);
        QStringList roots{unit};
        roots << QStringLiteral("core") << QStringLiteral("framework") << QStringLiteral("tcl")
              << QStringLiteral("plugins") << QStringLiteral("app/common");
        for (const QString& root : std::as_const(roots)) {
            if (!root.isEmpty() && QFileInfo::exists(m_root + QLatin1Char('/') + root + QLatin1Char('/') + header))
                return QDir::cleanPath(root + QLatin1Char('/') + header);
        }
        return QString();
    }

    bool isWidgetHeader(const QString& header) const
    {
        const QString name = QFileInfo(header).fileName();
        if (header.startsWith(QLatin1String("QtWidgets/")) || name.startsWith(QLatin1String("ui_")))
            return true;
        return !header.contains(QLatin1Char('/')) && m_widgetHeaders.contains(header);
    }

    QString checkInclude(const QString& from, bool quoted, const QString& header) const
    {
        const QString unit = unitOf(from);
        const QString folder = unit == QLatin1String("core") ? coreFolderOf(from) : QString();
        if (!folder.isEmpty() && m_rules.core.rules.value(folder).noWidgets && isWidgetHeader(header)) {
            const QString name = QFileInfo(header).fileName();
            return QStringLiteral("%1 may not include %2").arg(folder, name.startsWith(QLatin1String("ui_"))
                                                                    ? name
                                                                    : QStringLiteral("QtWidgets/") + name);
        }
        const QString target = resolve(from, quoted, header);
        if (target.isEmpty())
            return QString();
        const QString target_unit = unitOf(target);
        if (target_unit.isEmpty() || target_unit == unit) {
            if (unit != QLatin1String("core") || folder.isEmpty())
                return QString();
            const QString target_folder = coreFolderOf(target);
            if (target_folder.isEmpty() || target_folder == folder
                || m_rules.core.rules.value(folder).allowed.contains(target_folder))
                return QString();
            return QStringLiteral("%1 may not include %2").arg(folder, target.mid(int(qstrlen("core/"))));
        }
        const QStringList allowed = m_rules.top.rules.value(unit).allowed;
        if (allowed.contains(target_unit) || (target_unit.startsWith(QLatin1String("plugins/"))
                                              && allowed.contains(QLatin1String("plugins"))))
            return QString();
        return QStringLiteral("%1 may not include %2").arg(unit, target);
    }

    const Rules& m_rules;
    QString m_root;
    QSet<QString> m_widgetHeaders;
};

} // namespace

class tst_IncludeRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rulesAreLayers();
    void everyFolderHasRules();
    void includesFollowTheRules();

private:
    Rules m_rules;
};

void tst_IncludeRules::initTestCase()
{
    m_rules = readRules(rootPath() + QStringLiteral("/LAYERS"));
}

void tst_IncludeRules::rulesAreLayers()
{
    QVERIFY2(m_rules.errors.isEmpty(), qPrintable(m_rules.errors.join(QLatin1Char('\n'))));
    QVERIFY(m_rules.top.rules.contains(QStringLiteral("core")));
    QVERIFY(m_rules.core.rules.contains(QStringLiteral("interfaces")));
}

void tst_IncludeRules::everyFolderHasRules()
{
    const QString root = rootPath();
    QStringList missing;
    for (const QString& unit : kUnits) {
        if (unit != QLatin1String("plugins") && !m_rules.top.rules.contains(unit))
            missing << QStringLiteral("%1: %1 is missing from the rules in LAYERS").arg(unit);
    }
    for (const QString& name : QDir(root + QStringLiteral("/plugins")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (kSkippedFolders.contains(name))
            continue;
        const QString unit = QStringLiteral("plugins/") + name;
        if (!m_rules.top.rules.contains(unit))
            missing << QStringLiteral("%1: %1 is missing from the rules in LAYERS").arg(unit);
    }
    for (const QString& name : QDir(root + QStringLiteral("/core")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!kSkippedFolders.contains(name) && !m_rules.core.rules.contains(name))
            missing << QStringLiteral("core/%1: %1 is missing from the rules in LAYERS").arg(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void tst_IncludeRules::includesFollowTheRules()
{
    const Checker checker(m_rules);
    const QStringList sources = checker.sources();
    QVERIFY(sources.size() > 100);
    QVERIFY2(checker.knowsWidgetHeaders(), "the headers of Qt Widgets were not found");
    QStringList failures;
    for (const QString& source : sources)
        failures << checker.check(source);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

TRV_TEST_GUILESS_MAIN(tst_IncludeRules)
#include "tst_includerules.moc"
