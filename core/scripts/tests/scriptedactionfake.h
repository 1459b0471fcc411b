#pragma once

#include <scripts/abstractscriptedaction.h>
#include <scripts/scriptmanager.h>

#include <corvexacore/factoryitem.h>

// A scripted action that counts its runs instead of running a script, made by
// the "Design Factory" under the tag "test/fake-action".
class FakeScriptedAction : public TervalonCore::AbstractScriptedAction
{
    Q_OBJECT
public:
    using AbstractScriptedAction::AbstractScriptedAction;

    static inline Core::FactoryItem<QObject, FakeScriptedAction> factory;
    static inline bool failExport = false;
    static inline int runs = 0;
    static inline QStringList ranPaths;

    Core::InstanceFactoryInfo instanceFactoryInfo() const override
    {
        return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("test/fake-action"),
                                         objectName());
    }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* element) const override
    {
        return failExport ? Failed : AbstractScriptedAction::exportXml(doc, element);
    }

public slots:
    int execute() override { return execute(nullptr, nullptr); }
    int execute(bool* ok, QString* = nullptr) override
    {
        ++runs;
        ranPaths.append(filePath());
        if (ok)
            *ok = true;
        return 0;
    }
};

namespace ScriptTests {

inline TervalonCore::ScriptManager* manager()
{
    return TervalonCore::ScriptManager::instance();
}

} // namespace ScriptTests
