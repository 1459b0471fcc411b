#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace Ui {
class NewDesignStructureWidget;
}

namespace Core {
class ActivityPolicyFilter;
}

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class DesignStructure;

// Names, describes and writes a design structure that is about to be created
// (new, cloned or extending another), with its design types and publisher.
// It writes the structure's file and links its design types; the opener
// registers the structure.
class TERVALONCORE_EXPORT NewDesignStructureWidget : public QDialog
{
    Q_OBJECT

public:
    enum WidgetMode { ModeNewStructure = 0, ModeCloneStructure = 1, ModeExtendStructure = 2 };
    Q_ENUM(WidgetMode)

    explicit NewDesignStructureWidget(DesignStructure* structure, WidgetMode mode = ModeNewStructure,
                                      QWidget* parent = nullptr);
    ~NewDesignStructureWidget() override;

    QString structureName() const;
    QString structureDescription() const;
    // The checked design types; none in Extend mode.
    QStringList designTypes() const;
    void setDesignTypes(const QStringList& names);

    // Where a structure of this name is written.
    static QString structureFilePath(const QString& name);

private slots:
    void on_txtStructureName_textChanged(const QString& new_name);
    void on_buttonBox_accepted();

private:
    // Empty when the name may be written; otherwise why not.
    QString refusalForName(const QString& name) const;
    void reportFailure(const QString& message);

    Ui::NewDesignStructureWidget* ui;
    CoreGui::ObserverWidget m_designTypesView;
    Core::ActivityPolicyFilter* m_designTypesFilter = nullptr;
    QPointer<DesignStructure> m_structure;
    CoreGui::TreeNode* m_designTypesNode = nullptr;
    WidgetMode m_mode;
};

} // namespace TervalonCore
