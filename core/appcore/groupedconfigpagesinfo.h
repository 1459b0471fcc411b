#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/iconfigpage.h>

#include <QObject>

namespace TervalonCore {

// Gives the workbench's groups of settings pages their icons, and moves or
// annotates the framework's own pages (plug-ins, editor options, projects,
// shortcuts) that are in the object pool when it is built.
class TERVALONCORE_EXPORT GroupedConfigPagesInfo
    : public QObject
    , public CoreGui::Interfaces::IGroupedConfigPageInfoProvider
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IGroupedConfigPageInfoProvider)

public:
    explicit GroupedConfigPagesInfo(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool isProviderForCategory(const Core::CorvexaCategory& category) const override;
    QIcon groupedConfigPageIcon(const Core::CorvexaCategory& category) const override;

    // Applies the title rules to the pages in the pool now; pages registered
    // after the provider was built are reached this way.
    static void applyTitleRules();
};

} // namespace TervalonCore
