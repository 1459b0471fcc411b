#pragma once

#include "scriptmanager.h"
#include "tervaloncore_global.h"

#include <corvexagui/treeitembase.h>

class QAction;

namespace TervalonCore {

// The base of scripted actions: one script file with the description of how
// it is offered (name, description, category, linked types and filters), the
// menu action that runs it and its XML form for the linked-script header
// block. Interpreter-specific subclasses implement execute().
//
// initExec()/finalizeExec() put the workbench into its script-running state
// (no dialogs, no automatic design widgets, no progress redraws, busy cursor)
// and take it out again. Callers open and close it in pairs; it keeps no
// count. Without a main window they do nothing.
class TERVALONCORE_EXPORT AbstractScriptedAction : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    explicit AbstractScriptedAction(QObject* parent = nullptr);
    ~AbstractScriptedAction() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString filePath() const;
    void setFilePath(const QString& path);
    bool filePathExists() const;
    QString name() const;
    void setName(const QString& name);
    QString description() const;
    void setDescripton(const QString& description);
    QString tempCategory() const;

    ScriptManager::ScriptedActionTypes scriptedActionType() const;
    void setScriptedActionType(ScriptManager::ScriptedActionTypes type);
    void setScriptedActionType(const QString& text);
    QString scriptedActionTypeString() const;
    ScriptManager::UserActionTypes userActionType() const;
    void setUserActionType(ScriptManager::UserActionTypes type);
    void setUserActionType(const QString& text);
    QString userActionTypeString() const;

    QString filterDesignTypes() const;
    void setFilterDesignTypes(const QString& filter);
    bool filterDesignTypesEnabled() const;
    void setFilterDesignTypesEnabled(bool enabled);
    QString fileDesignStructures() const;
    void setFilterDesignStructures(const QString& filter);
    bool fileDesignStructuresEnabled() const;
    void setFilterDesignStructuresEnabled(bool enabled);
    QString filterFileTypes() const;
    void setFilterFileTypes(const QString& filter);
    bool filterFileTypesEnabled() const;
    void setFilterFileTypesEnabled(bool enabled);
    bool showExecutionLog() const;
    void setShowExecutionLog(bool show);

    QString fileContents() const;
    QAction* triggerAction() const;

    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    static void initExec();
    static void finalizeExec();

public slots:
    virtual int execute() = 0;
    virtual int execute(bool* ok, QString* errorMsg = nullptr) = 0;

private:
    void markModified();
    struct Private;
    Private* d;
};

} // namespace TervalonCore
