// Queries over the design's items: matching files by text and item filters,
// filters of the view extensions, missing files, files by path, and the
// split of a path into the working folder and the part below it.
#include "design.h"

#include "designdata.h"

#include <interfaces/idesignviewextensions.h>
#include <items/designfile.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/wildcardmatcher.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace TervalonCore {

namespace {

using Filters = Interfaces::IDesign::ItemFilterParameters;

// Whether the file passes the requested item filters: exactly the requested
// criteria hold, or with FilterMatchAny at least one of them.
// The names in the folders of a batch of files, each folder read once: a
// check of many files against the letters on disk stays linear instead of
// listing the folder again for every file.
class FolderNames
{
public:
    bool holds(const QString& file_path, Qt::CaseSensitivity cs)
    {
        const QFileInfo info(file_path);
        const QString folder = info.path();
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            // A build's target holds tens of thousands of names in one
            // folder: read unsorted, the window painting between them.
            Names names;
            QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System);
            while (entries.hasNext()) {
                entries.next();
                const QString entry = entries.fileName();
                names.exact.insert(entry);
                names.folded.insert(entry.toCaseFolded());
                Core::LongOperation::keepAlive();
            }
            it = m_folders.insert(folder, names);
        }
        const QString name = info.fileName();
        return cs == Qt::CaseSensitive ? it->exact.contains(name) : it->folded.contains(name.toCaseFolded());
    }

private:
    struct Names
    {
        QSet<QString> exact;
        QSet<QString> folded;
    };
    QHash<QString, Names> m_folders;
};

bool existsWithLetters(const DesignFile* file, Qt::CaseSensitivity cs, FolderNames* folders)
{
    if (!folders)
        return file->caseSensitiveExists(cs);
    return file->exists() && folders->holds(file->actualFilePath(), cs);
}

bool passesItemFilters(const DesignFile* file, Filters filters, Qt::CaseSensitivity cs,
                       FolderNames* folders = nullptr)
{
    using D = Interfaces::IDesign;
    const Filters requested = filters & ~Filters(D::FilterMatchAny);
    Filters held;
    if (existsWithLetters(file, cs, folders))
        held |= D::FilterExisting;
    else
        held |= D::FilterNotExisting;
    if (requested & (D::FilterActive | D::FilterInactive)) {
        bool defined = false;
        const bool active = file->isActive(&defined);
        held |= (!defined || active) ? D::FilterActive : D::FilterInactive;
    }
    if (requested & (D::FilterGenerated | D::FilterNotGenerated)) {
        const bool generated =
            Core::ObjectManager::getSharedProperty(file, QStringLiteral("Generated Item")).value().toBool();
        held |= generated ? D::FilterGenerated : D::FilterNotGenerated;
    }
    const Filters matched = held & requested;
    if (filters & D::FilterMatchAny)
        return matched != Filters();
    return matched == requested;
}

QString matchTextOf(const DesignFile* file, CoreGui::TreeFileItem::PathDisplay path_display)
{
    switch (path_display) {
    case CoreGui::TreeFileItem::DisplayFileName:
        return file->fileName();
    case CoreGui::TreeFileItem::DisplayFilePath:
        return file->filePath();
    case CoreGui::TreeFileItem::DisplayActualFilePath:
        return file->actualFilePath();
    }
    return QString();
}

bool matchesText(const QString& text, const QString& pattern, int kind, Qt::CaseSensitivity cs)
{
    switch (kind) {
    case Qt::MatchExactly:
        return text.compare(pattern, cs) == 0;
    case Qt::MatchContains:
        return text.contains(pattern, cs);
    case Qt::MatchStartsWith:
        return text.startsWith(pattern, cs);
    case Qt::MatchEndsWith:
        return text.endsWith(pattern, cs);
    case Qt::MatchRegularExpression: {
        QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                      cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                              : QRegularExpression::CaseInsensitiveOption);
        return expression.isValid() && expression.match(text).hasMatch();
    }
    case Qt::MatchWildcard:
        return Core::WildcardMatcher(pattern, Core::WildcardMatcher::CrossSeparators, cs).matches(text);
    default:
        return false;
    }
}

bool matchesFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags,
                 Interfaces::IDesign::ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display,
                 FolderNames* folders);

} // namespace

void Design::populateDesignViewExtensions()
{
    if (d->viewExtensionsCollected)
        return;
    if (Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager()) {
        for (QObject* object :
             pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IDesignViewExtensions/1.0"))) {
            if (auto* extension = qobject_cast<Interfaces::IDesignViewExtensions*>(object))
                d->viewExtensions.append(extension);
        }
    }
    d->viewExtensionsCollected = true;
}

QList<DesignFile*> Design::matchFiles(const QString& match_text, const QString& node_name,
                                      Qt::MatchFlags match_flags, ItemFilterParameters filters,
                                      CoreGui::TreeFileItem::PathDisplay path_display) const
{
    return matchFiles(designFiles(node_name, false, true), match_text, match_flags, filters, path_display);
}

QList<DesignFile*> Design::matchFiles(QList<DesignFile*> files, const QString& match_text,
                                      Qt::MatchFlags match_flags, ItemFilterParameters filters,
                                      CoreGui::TreeFileItem::PathDisplay path_display) const
{
    const_cast<Design*>(this)->populateDesignViewExtensions();
    QList<DesignFile*> matched;
    FolderNames folders;
    for (DesignFile* file : files) {
        // A clean of a large design matches tens of thousands of files;
        // under a long operation the window paints meanwhile.
        Core::LongOperation::keepAlive();
        if (matchesFile(file, match_text, match_flags, filters, path_display, &folders))
            matched.append(file);
    }
    return matched;
}

bool Design::matchFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags,
                       ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const
{
    const_cast<Design*>(this)->populateDesignViewExtensions();
    return matchesFile(file, match_text, match_flags, filters, path_display, nullptr);
}

namespace {

bool matchesFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags,
                 Interfaces::IDesign::ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display,
                 FolderNames* folders)
{
    if (!file)
        return false;
    const Qt::CaseSensitivity cs = match_flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive
                                                                                 : Qt::CaseInsensitive;
    if (filters != Interfaces::IDesign::ItemFilterParameters() && !passesItemFilters(file, filters, cs, folders))
        return false;
    if (match_text.isEmpty())
        return true;
    const QString text = QDir::toNativeSeparators(matchTextOf(file, path_display));
    const int kind = int(match_flags & ~Qt::MatchFlags(Qt::MatchCaseSensitive));
    return matchesText(text, QDir::toNativeSeparators(match_text), kind, cs);
}

} // namespace

bool Design::matchLinkedItemByFilters(AbstractDesignLinkedItem* item, const QStringList& filter_names,
                                      bool match_all) const
{
    if (!item || filter_names.isEmpty())
        return false;
    const_cast<Design*>(this)->populateDesignViewExtensions();
    auto* self = const_cast<Design*>(this);
    QSet<QString> passed;
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions)) {
        for (const QString& name : extension->designItemFilters(self)) {
            if (!filter_names.contains(name) || !extension->filterLinkedItem(name, item, self))
                continue;
            if (!match_all)
                return true;
            passed.insert(name);
        }
    }
    if (!match_all)
        return false;
    for (const QString& name : filter_names) {
        if (!passed.contains(name))
            return false;
    }
    return true;
}

DesignFile* Design::fileReference(const QString& path, const QString& node_name) const
{
    for (DesignFile* file : designFiles(node_name, false, true)) {
        if (Core::FileUtils::comparePaths(file->actualFilePath(), path, Qt::CaseInsensitive))
            return file;
    }
    return nullptr;
}

QList<DesignFile*> Design::invalidFiles(bool& all_valid, Qt::CaseSensitivity cs) const
{
    QList<DesignFile*> invalid;
    // A million files take a while to look at: the window paints meanwhile,
    // and a caller that can do with part of the answer may stop it.
    Core::LongOperation looking(tr("Looking for the files of design \"%1\" that do not exist").arg(designName()),
                                Core::LongOperation::StopsWithOuter);
    if (d->filesObserver) {
        for (QObject* object : d->filesObserver->treeChildren(QStringLiteral("QObject"))) {
            if (!looking.step())
                break;
            auto* file = qobject_cast<DesignFile*>(object);
            if (file && !file->caseSensitiveExists(cs))
                invalid.append(file);
        }
    }
    all_valid = invalid.isEmpty();
    return invalid;
}

QStringList Design::invalidFileNames(bool& all_valid, Qt::CaseSensitivity cs) const
{
    QStringList names;
    for (DesignFile* file : invalidFiles(all_valid, cs))
        names.append(file->fileName());
    return names;
}

// Only a path below the working folder (on a separator boundary) is split:
// a sibling folder whose name merely starts with the working folder's name
// stays absolute.
QString Design::identifyRelativeToPath(QString* path) const
{
    const QString working_folder = workingFolderPath();
    if (working_folder.isEmpty() || !path)
        return QString();
    const QString cleaned = Core::FileUtils::toNativeSeparators(QDir::cleanPath(*path));
    const QString prefix =
        Core::FileUtils::toNativeSeparators(QDir::cleanPath(working_folder) + QDir::separator());
    if (!Core::FileUtils::pathStartsWith(cleaned, prefix, Qt::CaseInsensitive)
        || cleaned.size() <= prefix.size())
        return QString();
    *path = cleaned.mid(prefix.size());
    return working_folder;
}

QString Design::cleanExclusions() const
{
    const DesignFile* top_level = findDesignTopLevel();
    // One entry of the cleaner's blank-separated patterns, also when the
    // path holds blanks or wildcard characters.
    return top_level ? Core::WildcardMatcher::literalPattern(top_level->actualFilePath()) : QString();
}

} // namespace TervalonCore
