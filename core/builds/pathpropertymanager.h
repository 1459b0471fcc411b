#pragma once

#include "buildstepproperty.h"
#include "tervaloncore_global.h"

#include <propertybrowser/propertymanagers.h>

#include <QMap>
#include <QPointer>

namespace TervalonCore {

// Serves the browser entries of file, file list, folder and folder list
// properties. It keeps no values: every answer comes from the build step
// property behind the entry, and where browsing starts comes from the
// active design's working folder and design structure.
class TERVALONCORE_EXPORT PathPropertyManager : public QtStringPropertyManager
{
    Q_OBJECT

public:
    explicit PathPropertyManager(QObject* parent = nullptr);
    ~PathPropertyManager() override;

    void addPropertyData(QtProperty* entry, BuildStepProperty* property);
    BuildStepProperty* buildStepProperty(const QtProperty* entry) const;
    void notifyPropertyChanged(QtProperty* entry);

    QString valueText(const QtProperty* entry) const override;
    QString value(const QtProperty* entry) const;
    BuildStepProperty::PropertyType propertyType(const QtProperty* entry) const;
    bool designDependent(const QtProperty* entry) const;
    bool editable(const QtProperty* entry) const;
    QString propertyName(const QtProperty* entry) const;
    QString fileNameFilter(const QtProperty* entry) const;
    QString listSeperatorBackend(const QtProperty* entry) const;
    QStringList listValues(const QtProperty* entry) const;
    QString defaultStartPath(const QtProperty* entry) const;
    QString getActiveDesignWorkingFolderPath() const;

public slots:
    // Announces every value handed to it; the browser writes it into the
    // property behind the entry.
    void setValue(QtProperty* entry, const QString& value) override;

protected:
    void initializeProperty(QtProperty* entry) override;
    void uninitializeProperty(QtProperty* entry) override;

private:
    QString fileStartPath(const QtProperty* entry) const;

    QMap<const QtProperty*, QPointer<BuildStepProperty>> m_properties;
};

} // namespace TervalonCore
