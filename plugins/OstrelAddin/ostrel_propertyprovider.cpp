#include "ostrel_propertyprovider.h"

namespace OstrelAddin {

namespace {

Core::PropertySpecification designProperty(const char* name, const QString& help, int type)
{
    Core::PropertySpecification property;
    property.setPropertyName(QLatin1String(name));
    property.setDescription(help);
    property.setType(type);
    property.setClassName(QStringLiteral("TervalonCore::Design"));
    return property;
}

} // namespace

Ostrel_PropertyProvider::Ostrel_PropertyProvider(QObject* parent)
    : QObject(parent)
{
}

QList<Core::PropertySpecification> Ostrel_PropertyProvider::availableProperties() const
{
    return {
        designProperty("Ostrel Brask Device",
                       tr("Specifies the device to use when generating FCF files for this design.<br><br>"
                          "Possible values:<br>For FXM1: Interface_FPGA, Processing_FPGA_1, "
                          "Clock_Master_Device<br>For FXM2: Processing_FPGA<br>For PXM: Interface_FPGA, "
                          "Processing_FPGA_1, Processing_FPGA_2, Processing_FPGA_3"),
                       QMetaType::QString),
        designProperty("Ostrel Brask Config Number",
                       tr("Specifies the flash location  to use when generating FCF files for this "
                          "design.<br><br>Possible values: 1-10"),
                       QMetaType::Int),
        designProperty("Ostrel Brask Module",
                       tr("Specifies the module to use when generating FCF files for this design.<br><br>"
                          "Possible values:<br>FXM1, FXM2, PXM"),
                       QMetaType::QString),
    };
}

} // namespace OstrelAddin
