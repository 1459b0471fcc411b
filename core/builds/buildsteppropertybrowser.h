#pragma once

#include "buildstepproperty.h"
#include "tervaloncore_global.h"

#include <QMainWindow>

class QtAbstractPropertyBrowser;
class QtProperty;

namespace TervalonCore {

class BuildStepPropertyManager;

// The editor of one property set: one entry for each visible property,
// grouped by category, with an editor by type, a tool tip and a modified
// mark; edits go into the properties and the set's changes come back.
class TERVALONCORE_EXPORT BuildStepPropertyBrowser : public QMainWindow
{
    Q_OBJECT

public:
    enum BrowserType { TreeBrowser = 0, GroupBoxBrowser = 1, ButtonBrowser = 2 };
    Q_ENUM(BrowserType)

    BuildStepPropertyBrowser(BuildStepPropertyManager* manager, BrowserType browser_type = TreeBrowser,
                             QWidget* parent = nullptr);
    ~BuildStepPropertyBrowser() override;

    void setReadOnly(bool read_only);
    bool readOnly() const;
    QSize sizeHint() const override;

    QtAbstractPropertyBrowser* propertyBrowser() const;
    // The entry showing the property; null when it is not shown.
    QtProperty* browserProperty(BuildStepProperty* property) const;
    QString getToolTipText(BuildStepProperty* property) const;
    void inspectPropertyManager();
    void clear();
    void updatePropertyValue(QtProperty* entry, const QVariant& value);

private slots:
    void handle_intPropertyChanged(QtProperty* entry, int value);
    void handle_stringPropertyChanged(QtProperty* entry, const QString& value);
    void handle_enumPropertyChanged(QtProperty* entry, int value);
    void handle_boolPropertyChanged(QtProperty* entry, bool value);
    void handle_pathPropertyChanged(QtProperty* entry, const QString& value);
    void handleObjectDeleted();
    void toggleAdvancedSettings(bool show);
    void toggleSwitchNames(bool show);
    void refresh();
    void handlePropertyValueChanged(TervalonCore::BuildStepProperty* property);
    void handlePropertyEditableChanged(TervalonCore::BuildStepProperty* property);
    void handlePropertyDesignDependentChanged(TervalonCore::BuildStepProperty* property);
    void handlePropertyPossibleValuesChanged(TervalonCore::BuildStepProperty* property);
    void handlePropertyDefaultValueChanged(TervalonCore::BuildStepProperty* property);
    void handlePropertyNoteChanged(TervalonCore::BuildStepProperty* property);

private:
    void applyEditability(QtProperty* entry, BuildStepProperty* property);
    QtProperty* createEntry(BuildStepProperty* property, const QString& name);

    struct Data;
    Data* d;
};

} // namespace TervalonCore
