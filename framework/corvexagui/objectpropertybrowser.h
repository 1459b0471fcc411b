#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QtProperty;
class QtTreePropertyBrowser;
class QtIntPropertyManager;
class QtStringPropertyManager;
class QtBoolPropertyManager;
class QtEnumPropertyManager;
class QtVariantPropertyManager;

namespace CoreGui {

// Shows the Qt properties of one object, grouped by the class that declares
// them, and writes edits back into the object. Integers, texts, booleans and
// enumerations are editable when the property is writable; other types are
// shown as text. Changes the object announces are followed.
//
// A class filter limits which classes of the object's class hierarchy have
// their properties shown: the properties a listed class declares are left
// out, or, with the filter inverted, only those are shown. A class is named
// with or without its namespace ("TreeNode" or "CoreGui::TreeNode").
class CORVEXA_EXPORT ObjectPropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit ObjectPropertyBrowser(QWidget* parent = nullptr);
    ~ObjectPropertyBrowser() override;

    void setObject(QObject* object);
    QObject* object() const;

    void setClassFilter(const QStringList& class_names, bool inverted = false);
    QStringList classFilter() const { return m_classFilter; }
    void setClassFilterInverted(bool inverted);
    bool classFilterInverted() const { return m_classFilterInverted; }
    // Whether the properties declared by the class are shown.
    bool isClassShown(const QMetaObject* meta_object) const;

    QtTreePropertyBrowser* browser() const { return m_browser; }
    // The entry of the named property; null when it is not shown.
    QtProperty* entry(const QString& property_name) const;

public slots:
    void refresh();

private slots:
    // Values only: the entries stay, so an editor that is reporting an edit
    // is never deleted under it.
    void updateValues();

private:
    void fill();
    void clearEntries();
    void writeBack(QtProperty* entry, const QVariant& value);

    QtTreePropertyBrowser* m_browser;
    QtVariantPropertyManager* m_groups;
    QtIntPropertyManager* m_ints;
    QtStringPropertyManager* m_strings;
    QtBoolPropertyManager* m_bools;
    QtEnumPropertyManager* m_enums;
    QtVariantPropertyManager* m_others;
    QPointer<QObject> m_object;
    QHash<QtProperty*, int> m_propertyIndex;
    QHash<QString, QtProperty*> m_entries;
    QStringList m_classFilter;
    bool m_classFilterInverted = false;
    bool m_updating = false;
};

} // namespace CoreGui
