#pragma once

#include "corvexacategory.h"
#include "instancefactoryinfo.h"
#include "iobjectbase.h"

#include <QMap>
#include <QStringList>

namespace Core {
namespace Interfaces {

// A pool object that provides one or more named factories; the pool finds it
// by factory name (ObjectManager::factoryReference) to create objects from an
// InstanceFactoryInfo.
class CORVEXA_EXPORT IFactoryProvider : virtual public IObjectBase
{
public:
    virtual QStringList providedFactories() const = 0;
    virtual QStringList providedFactoryTags(const QString& factory_name,
                                            const CorvexaCategory& category_filter = CorvexaCategory(),
                                            bool* ok = nullptr) const = 0;
    virtual QObject* createInstance(const InstanceFactoryInfo& factory_info) = 0;
    virtual CorvexaCategory categoryForTag(const QString& factory_name, const QString& tag,
                                           bool* ok = nullptr) const
    {
        Q_UNUSED(factory_name)
        Q_UNUSED(tag)
        if (ok)
            *ok = false;
        return CorvexaCategory();
    }
    virtual QMap<QString, CorvexaCategory> tagCategoryMap(const QString& factory_name,
                                                          bool* ok = nullptr) const
    {
        Q_UNUSED(factory_name)
        if (ok)
            *ok = false;
        return QMap<QString, CorvexaCategory>();
    }
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IFactoryProvider, "com.Corvexa.Core.IFactoryProvider/1.0")
