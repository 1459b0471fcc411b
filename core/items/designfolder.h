#pragma once

#include <corvexacore/sharedproperty.h>
#include "abstractdesignlinkeditem.h"

#include <corvexacore/factoryitem.h>

namespace Logging {
class AbstractLoggerEngine;
}

namespace TervalonCore {

struct DesignFolderData;

// A design's reference to a whole folder on disk. Its activity lives in the
// design (or on the folder while it has none), its category falls back to its
// own copy while no observer holds one, and inside the design's working
// folder the reference is kept relative to it. Copies and moves of the
// folder's contents go through the archiver.
class TERVALONCORE_EXPORT DesignFolder : public AbstractDesignLinkedItem
{
    Q_OBJECT

public:
    explicit DesignFolder(const QString& file_path = QString(), const QString& relative_to_path = QString(),
                          QObject* parent = nullptr);
    DesignFolder(const DesignFolder& other);
    ~DesignFolder() override;
    DesignFolder& operator=(const DesignFolder& other);
    bool operator==(const DesignFolder& other) const;
    bool operator!=(const DesignFolder& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool isActive() const;
    void setActive(bool active);

    bool setCategory(const Core::CorvexaCategory& category, CoreGui::TreeNode* tree_node) override;
    bool setCategory(const Core::CorvexaCategory& category, int observer_id = -1) override;
    bool setCategoryString(const QString& category,
                           const QString& separator = QStringLiteral("::")) override;
    Core::CorvexaCategory getCategory(CoreGui::TreeNode* tree_node) const override;
    Core::CorvexaCategory getCategory(int observer_id = -1) const override;
    QString getCategoryString(const QString& separator = QStringLiteral("::"),
                              int observer_id = -1) const override;

    // The category read from a design file, applied by the design that takes
    // the folder in.
    QString tempCategory() const;
    void setTempCategory(const QString& category);
    bool hasTempCategory() const;
    void clearTempCategory();

    // Copies the folder's contents into destination. A destination inside the
    // folder itself is refused before anything is touched.
    bool copy(const QString& destination, bool change_path = false,
              Logging::AbstractLoggerEngine* logger_engine = nullptr);
    // Moves the contents into destination and removes the folder; the source
    // goes only after the whole copy is in place. moved tells a failed move
    // (false) from one whose source folder is still there (true, result false).
    bool move(const QString& destination, bool change_path = false, bool* moved = nullptr,
              Logging::AbstractLoggerEngine* logger_engine = nullptr, bool silent = false);

    static Core::FactoryItem<QObject, DesignFolder> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    bool exportParameters(QList<Core::SharedProperty>* parameters) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    ExportResultFlags importParameters(const QList<Core::SharedProperty>& properties) override;

public slots:
    void handlePathChanged();

protected:
    void filePathApplied() override { handlePathChanged(); }

private:
    void copyPropertiesFrom(const DesignFolder& other, const QString& log_suffix);
    bool refuseDestinationInside(const QString& destination, const QString& operation,
                                 Logging::AbstractLoggerEngine* logger_engine) const;
    bool renameLetterCase(const QString& destination, bool change_path, bool* moved,
                          Logging::AbstractLoggerEngine* logger_engine);
    void logOutcome(const QString& text, Logging::AbstractLoggerEngine* logger_engine) const;

    DesignFolderData* d;
};

} // namespace TervalonCore
