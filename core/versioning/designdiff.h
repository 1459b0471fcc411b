#pragma once

#include "tervaloncore_global.h"

#include <builds/buildconfigurationdiffinfo.h>
#include <interfaces/designitems.h>

#include <corvexacore/propertydiffinfo.h>

#include <QList>
#include <QMap>
#include <QStringList>

namespace TervalonCore {

class DesignFile;
class DesignFolder;
class DesignProperty;
namespace DesignHasher {
class PendingHashes;
}
namespace Interfaces {
class IDesign;
}

// How a design (the new side) differs from a baseline design (the old side):
// files, folders, properties and build configurations added, removed or
// changed, property differences of matching items, and changed details. The
// comparison runs once in the constructor; the diff keeps copies of every
// item it lists, so it stays readable after either design changes or closes.
// Items of the two designs are matched through a path index, so a diff grows
// with the number of items, not with its square; the first match is kept.
class TERVALONCORE_EXPORT DesignDiff
{
public:
    DesignDiff();
    DesignDiff(Interfaces::IDesign* design, Interfaces::IDesign* baseline_design, DesignItems items,
               bool show_full_file_paths = false, bool match_path_endings = false);
    DesignDiff(const DesignDiff& other);
    DesignDiff& operator=(const DesignDiff& other) = delete;
    virtual ~DesignDiff();

    void compare(DesignItems items);
    void clear();
    bool isValid() const;
    bool isIdentical() const;

    void addIgnoredPropertyChange(const QString& name);
    void addDefaultIgnoredPropertyChanges();
    QStringList ignoredPropertyChanges() const { return m_ignoredPropertyChanges; }

    QString displayedFileName(DesignFile* file) const;

    QList<DesignFile*> designFilesAdded() { return m_designFilesAdded; }
    QList<DesignFile*> designFilesRemoved() { return m_designFilesRemoved; }
    QList<DesignFile*> designFilesChanged() { return m_designFilesChanged; }
    QList<DesignFolder*> designFoldersAdded() { return m_designFoldersAdded; }
    QList<DesignFolder*> designFoldersRemoved() { return m_designFoldersRemoved; }
    QList<DesignProperty*> designPropertiesAdded() { return m_designPropertiesAdded; }
    QList<DesignProperty*> designPropertiesRemoved() { return m_designPropertiesRemoved; }
    QList<DesignProperty*> designPropertiesChanged() { return m_designPropertiesChanged; }
    QStringList designBuildConfigurationsAdded() { return m_designBuildConfigurationsAdded; }
    QStringList designBuildConfigurationsRemoved() { return m_designBuildConfigurationsRemoved; }
    QStringList designBuildConfigurationsChanged() { return m_designBuildConfigurationChanges.keys(); }
    QMap<QString, QString> changedFilePaths() const { return m_changedFilePaths; }
    QMap<DesignFile*, Core::PropertyDiffInfo> designFilePropertyChanges() const { return m_designFilePropertyChanges; }
    QMap<DesignProperty*, Core::PropertyDiffInfo> designPropertyPropertyChanges() const
    {
        return m_designPropertyPropertyChanges;
    }
    QMap<DesignFolder*, Core::PropertyDiffInfo> designFolderPropertyChanges() const
    {
        return m_designFolderPropertyChanges;
    }
    QMap<QString, BuildConfigurationDiffInfo> designBuildConfigurationChanges() const
    {
        return m_designBuildConfigurationChanges;
    }

    Interfaces::IDesign* design() const { return m_design; }
    Interfaces::IDesign* baselineDesign() const { return m_baselineDesign; }
    DesignItems designItems() const { return m_designItems; }
    bool designDetailsChanged() const { return m_designDetailsChanged; }
    bool designStructureChanged() const { return m_designStructureChanged; }
    bool designStructureVersionStepped() const { return m_designStructureVersionStepped; }

    // The lists below return new item copies owned by the caller.
    QList<DesignFile*> getDesignFileListDiff(QList<DesignFile*> walked, QList<DesignFile*> other,
                                             bool record_changes);
    QList<DesignFile*> getDesignFileChangeListDiff(QList<DesignFile*> baseline_files,
                                                   QList<DesignFile*> design_files);
    QList<DesignProperty*> getDesignPropertyListDiff(QList<DesignProperty*> walked, QList<DesignProperty*> other,
                                                     bool record_changes);
    QList<DesignProperty*> getDesignPropertyChangeListDiff(QList<DesignProperty*> baseline_properties,
                                                           QList<DesignProperty*> design_properties) const;
    QList<DesignFolder*> getDesignFoldersListDiff(QList<DesignFolder*> walked, QList<DesignFolder*> other,
                                                  bool record_changes);

    // Reports (rich text is an HTML fragment; names and values are escaped).
    QString toRichSummaryString() const;
    QString toPlainSummaryString() const;
    QString toRichDetailedString() const;
    QString toPlainDetailedString() const;
    QString toRichString() const;
    QString toPlainString() const;

private:
    void compareDetails();
    void compareFiles();
    void compareProperties();
    void compareFolders();
    void compareBuildConfigurations();
    void copyItemsFrom(const DesignDiff& other);
    QList<DesignFile*> changedFiles(const QList<DesignFile*>& baseline_files, const QList<DesignFile*>& design_files,
                                    DesignHasher::PendingHashes* design_hashes,
                                    DesignHasher::PendingHashes* baseline_hashes);
    QString summary(bool rich) const;
    QString detailed(bool rich) const;
    QString detailsSection(bool rich) const;

    QStringList m_ignoredPropertyChanges;
    DesignItems m_designItems;
    Interfaces::IDesign* m_design = nullptr;
    Interfaces::IDesign* m_baselineDesign = nullptr;
    bool m_designDetailsChanged = false;
    bool m_showFullFilePaths = false;
    bool m_matchPathEndings = false;
    bool m_designStructureChanged = false;
    bool m_designStructureVersionStepped = false;
    QList<DesignFile*> m_designFilesAdded;
    QList<DesignFile*> m_designFilesRemoved;
    QList<DesignFile*> m_designFilesChanged;
    QMap<QString, QString> m_changedFilePaths;
    QMap<DesignFile*, Core::PropertyDiffInfo> m_designFilePropertyChanges;
    QList<DesignProperty*> m_designPropertiesAdded;
    QList<DesignProperty*> m_designPropertiesRemoved;
    QList<DesignProperty*> m_designPropertiesChanged;
    QMap<DesignProperty*, Core::PropertyDiffInfo> m_designPropertyPropertyChanges;
    QList<DesignFolder*> m_designFoldersAdded;
    QList<DesignFolder*> m_designFoldersRemoved;
    QMap<DesignFolder*, Core::PropertyDiffInfo> m_designFolderPropertyChanges;
    QStringList m_designBuildConfigurationsAdded;
    QStringList m_designBuildConfigurationsRemoved;
    QMap<QString, BuildConfigurationDiffInfo> m_designBuildConfigurationChanges;
};

} // namespace TervalonCore
