#include "alteraquartuspropertyprovider.h"

#include "altera_quartus_settings.h"

namespace Plugins {

namespace {

const char kDesignFileClass[] = "TervalonCore::DesignFile";

} // namespace

AlteraQuartusPropertyProvider::AlteraQuartusPropertyProvider(QObject* parent)
    : QObject(parent)
{
}

QList<Core::PropertySpecification> AlteraQuartusPropertyProvider::availableProperties() const
{
    Core::PropertySpecification options;
    options.setPropertyName(quartusFileOptionsProperty());
    options.setDisplayName(quartusFileOptionsProperty());
    options.setClassName(QLatin1String(kDesignFileClass));
    options.setDescription(tr("The options a Quartus project gives the assignment that names this file "
                              "(-hdl_version VHDL_2008, -comment TEXT), as a Tcl list."));
    options.setType(QMetaType::QString);
    return {options};
}

QStringList AlteraQuartusPropertyProvider::checkedProperties() const
{
    return {quartusFileOptionsProperty()};
}

QString AlteraQuartusPropertyProvider::valueRefusal(const QObject* obj, const QString& name,
                                                    const QVariant& value) const
{
    if (!obj || !obj->inherits(kDesignFileClass) || name != quartusFileOptionsProperty())
        return QString();
    return QuartusSettings::fileOptionsRefusal(value.toString());
}

} // namespace Plugins
