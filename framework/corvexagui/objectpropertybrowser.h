#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QPointer>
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
class CORVEXA_EXPORT ObjectPropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit ObjectPropertyBrowser(QWidget* parent = nullptr);
    ~ObjectPropertyBrowser() override;

    void setObject(QObject* object);
    QObject* object() const;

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
    bool m_updating = false;
};

} // namespace CoreGui
