#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/sharedproperty.h>
#include <corvexagui/treefileitem.h>

#include <QPixmap>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IVersionControlSystem;
}

struct AbstractDesignLinkedItemData;

// The common base of a design's references to files and folders on disk: the
// link to the design holding the item, cleaned native paths with a cached full
// path, the per-item settings every reference may carry (activity before the
// item joins a design, generated flag, version association, origin, archive
// exclusion) and the item's dealings with the desktop and the disk.
class TERVALONCORE_EXPORT AbstractDesignLinkedItem : public CoreGui::TreeFileItem
{
    Q_OBJECT

public:
    enum LinkedItemType { TypeDesignFile = 1, TypeDesignFolder = 2 };
    Q_DECLARE_FLAGS(LinkedItemTypeFlags, LinkedItemType)
    Q_FLAG(LinkedItemTypeFlags)

    AbstractDesignLinkedItem(LinkedItemType item_type, const QString& file_path = QString(),
                             const QString& relative_to_path = QString(), QObject* parent = nullptr);
    AbstractDesignLinkedItem(const AbstractDesignLinkedItem& other);
    ~AbstractDesignLinkedItem() override;

    LinkedItemType itemType() const;
    // Null when no design was set or the design object is gone.
    Interfaces::IDesign* design() const;
    void setDesign(Interfaces::IDesign* design);

    // Paths, cleaned and with native separators.
    QString filePath() const override;
    QString actualFilePath() const override;
    bool isInParentFolder(const QString& folder_path) const;
    // Whether the item lies outside its design's working folder.
    bool isLink() const;
    QString relativeFilePathToDir(const QString& dir) const;
    bool validatePathStartReplacement(const QString& search, const QString& replacement) const;
    static bool validatePathStartReplacement(const QString& path, const QString& search,
                                             const QString& replacement);
    // Whether a stored path is relative by the rules of the system that wrote
    // it ("Windows" or "Unix", the "ExportOs" marker of stored items).
    static bool isRelativeCrossPlatformPath(const QString& path, const QString& operating_system);
    bool caseSensitiveExists(Qt::CaseSensitivity cs) const;
    // A 16x16 copy of the icon with the link overlay in its lower right corner.
    static QPixmap createPixmapWithLinkedOverlay(const QPixmap& icon);

    // The version-control system that manages the item (for a file, its
    // folder), or null; asked synchronously on the caller's thread.
    Interfaces::IVersionControlSystem* versionControlSystem() const;
    // The system's name, or "Unversioned".
    QString versionControlSystemName() const;
    // The revision of the item's folder, or "Unversioned".
    QString versionControlRevision() const;

    // The parameters exportXml() writes as the item's whole extensions, for
    // a writer that writes them as text; false when the item's extensions are
    // more than parameters. With null, only whether the item can tell.
    virtual bool exportParameters(QList<Core::SharedProperty>* parameters) const;
    // What importXml() does with the parameters it read, without processing
    // events: for the design file reader, which reads them itself.
    virtual ExportResultFlags importParameters(const QList<Core::SharedProperty>& properties);

    bool tempActivity() const;
    void setTempActivity(bool active);
    bool hasTempActivity() const;
    bool isGenerated() const;
    void setIsGenerated(bool generated);
    bool isGeneratedAccordingToDatabase() const;
    QString versionAssociation() const;
    bool hasVersionAssociation() const;
    void setVersionAssociation(const QString& version);

    // The mark a view records on each item it filters: whether it shows the
    // item, as a shared property of this name with a bool value.
    static constexpr char VisibleMarkProperty[] = "Visible";
    enum class VisibleMark : quint8 { None, Shown, Hidden, Other };
    // The mark the item carries (Other: a value that is not such a mark), or
    // the one a view decided on and has not written yet. Asked for every row
    // a view filters, as is the version association: the item follows both
    // from its property changes, where a lookup by name looks through all of
    // the item's properties.
    VisibleMark visibleMark() const;
    // A view's decision, held until it writes the property; any change of
    // the property itself replaces it.
    void decideVisibleMark(bool shown);
    bool isVisibleMarkUnwritten() const;
    QString copiedFromPath() const;
    void setCopiedFromPath(const QString& path);
    bool isExcludedFromArchives() const;

    bool openRelativeToPath() const;
    bool openActualPath() const;
    // Deletes the item's file or folder (not the item). Folders outside the
    // design's working folder, or of no design, are deleted only when the user
    // agrees; a silent call never asks and so never deletes those.
    // error says why nothing was removed.
    bool removeFromComputer(bool silent = false, QString* error = nullptr);
    // The same, confined to root: nothing outside it (resolved physically,
    // links never followed) is deleted. error says why nothing or not all
    // was removed.
    bool removeFromComputer(bool silent, const QString& root, QString* error = nullptr);

    // Asks, unless the firmware repository warning is off, before the item is
    // taken out of the firmware repository folder. False when the user says No.
    bool confirmFirmwareRepositoryChange(const QString& text) const;

    // Holds the firmware repository warning off in this process while it
    // lives (a clean or a generated-files run removes many items at once); the
    // user's setting on disk is never touched. Guards nest.
    class TERVALONCORE_EXPORT FirmwareRepositoryWarningOff
    {
    public:
        FirmwareRepositoryWarningOff();
        ~FirmwareRepositoryWarningOff();
        FirmwareRepositoryWarningOff(const FirmwareRepositoryWarningOff&) = delete;
        FirmwareRepositoryWarningOff& operator=(const FirmwareRepositoryWarningOff&) = delete;
    };
    static bool isFirmwareRepositoryWarningHeldOff();

public slots:
    void handlePathChanged();

protected:
    bool event(QEvent* event) override;
    // Points the item at destination, telling its design.
    void repointTo(const QString& destination);
    void setSharedFlagProperty(const QString& name, const QVariant& value, bool read_only,
                               bool removable);
    // The item's element as files and folders write and read it: its
    // parameters as IP-XACT parameters, events processed after each item.
    ExportResultFlags exportParametersXml(QDomDocument* doc, QDomElement* object_node) const;
    ExportResultFlags importParametersXml(QDomDocument* doc, QDomElement* object_node);

private:
    bool confirmFolderRemoval(const QString& path, bool silent) const;

    AbstractDesignLinkedItemData* d;
};

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::AbstractDesignLinkedItem::LinkedItemTypeFlags)
