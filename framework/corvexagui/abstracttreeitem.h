#pragma once

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iexportable.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMap>
#include <QSize>
#include <QVariant>

namespace Core {
class Observer;
}

namespace CoreGui {

class TreeNode;

// What every item of an object tree has besides its QObject: a name checked
// by the naming policies of the trees it is in, a category per tree, and how
// views should draw it (icon, tips, font, colours).
class CORVEXA_EXPORT AbstractTreeItem
{
public:
    static const char* const CategoryMapProperty;

    virtual ~AbstractTreeItem() = default;

    virtual QObject* getTreeItemObjectBase() = 0;
    virtual const QObject* getTreeItemObjectBase() const = 0;

    // Renames through the naming policies of the observers holding the item;
    // false, with the reason, when one refuses. The observer is not needed
    // to pick the name (an item has one name in all its trees).
    bool setName(const QString& name, Core::Observer* observer = nullptr, QString* error = nullptr);
    QString getName(Core::Observer* observer = nullptr) const;

    // Categories are kept per observer context. Context -1 means: the first
    // observer holding the item, or, while it is in none, a context of its own.
    virtual bool setCategory(const Core::CorvexaCategory& category, TreeNode* tree_node);
    virtual bool setCategory(const Core::CorvexaCategory& category, int observer_id = -1);
    virtual bool setCategoryString(const QString& category, const QString& separator = QStringLiteral("::"));
    virtual Core::CorvexaCategory getCategory(TreeNode* tree_node) const;
    virtual Core::CorvexaCategory getCategory(int observer_id = -1) const;
    virtual QString getCategoryString(const QString& separator = QStringLiteral("::"),
                                      int observer_id = -1) const;
    virtual bool hasCategory() const;
    virtual void removeCategory(int observer_id = -1);

    // Presentation. Each value is either set or not; views fall back to
    // their own defaults for what is not set.
    void setIcon(const QIcon& icon) { m_formatting.insert(IconRole, icon); }
    QIcon getIcon() const { return m_formatting.value(IconRole).value<QIcon>(); }
    void setToolTip(const QString& text) { m_formatting.insert(ToolTipRole, text); }
    QString getToolTip() const { return m_formatting.value(ToolTipRole).toString(); }
    void setStatusTip(const QString& text) { m_formatting.insert(StatusTipRole, text); }
    QString getStatusTip() const { return m_formatting.value(StatusTipRole).toString(); }
    void setWhatsThis(const QString& text) { m_formatting.insert(WhatsThisRole, text); }
    QString getWhatsThis() const { return m_formatting.value(WhatsThisRole).toString(); }
    void setSizeHint(const QSize& size) { m_formatting.insert(SizeHintRole, size); }
    QSize getSizeHint() const { return m_formatting.value(SizeHintRole).toSize(); }
    void setFont(const QFont& font) { m_formatting.insert(FontRole, font); }
    QFont getFont() const { return m_formatting.value(FontRole).value<QFont>(); }
    void setAlignment(Qt::Alignment alignment) { m_formatting.insert(AlignmentRole, int(alignment)); }
    Qt::Alignment getAlignment() const { return Qt::Alignment(m_formatting.value(AlignmentRole).toInt()); }
    void setForegroundRole(const QBrush& brush) { m_formatting.insert(ForegroundBrushRole, brush); }
    QBrush getForegroundRole() const { return m_formatting.value(ForegroundBrushRole).value<QBrush>(); }
    void setBackgroundRole(const QBrush& brush) { m_formatting.insert(BackgroundBrushRole, brush); }
    QBrush getBackgroundRole() const { return m_formatting.value(BackgroundBrushRole).value<QBrush>(); }
    void setForegroundColor(const QColor& color) { m_formatting.insert(ForegroundColorRole, color); }
    QColor getForegroundColor() const { return m_formatting.value(ForegroundColorRole).value<QColor>(); }
    void setBackgroundColor(const QColor& color) { m_formatting.insert(BackgroundColorRole, color); }
    QColor getBackgroundColor() const { return m_formatting.value(BackgroundColorRole).value<QColor>(); }

    enum FormattingRole {
        IconRole, ToolTipRole, StatusTipRole, WhatsThisRole, SizeHintRole, FontRole, AlignmentRole,
        ForegroundBrushRole, BackgroundBrushRole, ForegroundColorRole, BackgroundColorRole
    };
    bool hasFormatting(FormattingRole role) const { return m_formatting.contains(role); }
    void clearFormatting(FormattingRole role) { m_formatting.remove(role); }

    // Writes the set values (the icon excepted) into a "Formatting" element.
    Core::Interfaces::IExportable::ExportResultFlags
    exportFormattingXML(QDomDocument* doc, QDomElement* object_node,
                        Core::Interfaces::IExportable::ExportVersion version
                        = Core::Interfaces::IExportable::CurrentExportVersion) const;
    Core::Interfaces::IExportable::ExportResultFlags
    importFormattingXML(QDomDocument* doc, QDomElement* object_node,
                        Core::Interfaces::IExportable::ExportVersion version
                        = Core::Interfaces::IExportable::CurrentExportVersion);

protected:
    int categoryContext(int observer_id) const;

private:
    QMap<int, QVariant> m_formatting;
};

} // namespace CoreGui
