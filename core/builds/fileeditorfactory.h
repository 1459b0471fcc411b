#pragma once

#include "pathpropertymanager.h"

#include <QMap>
#include <QPointer>

namespace TervalonCore {

class PathPropertyEditor;

// Makes a path editor for each path entry being edited and keeps the open
// editors and the entries' values in step.
class TERVALONCORE_EXPORT FileEditorFactory : public QtAbstractEditorFactory<PathPropertyManager>
{
    Q_OBJECT

public:
    explicit FileEditorFactory(QObject* parent = nullptr);
    ~FileEditorFactory() override;
    using QtAbstractEditorFactory<PathPropertyManager>::createEditor;

    QList<PathPropertyEditor*> editors(QtProperty* entry) const;

protected:
    void connectPropertyManager(PathPropertyManager* manager) override;
    QWidget* createEditor(PathPropertyManager* manager, QtProperty* entry, QWidget* parent) override;
    void disconnectPropertyManager(PathPropertyManager* manager) override;

private slots:
    void slotValueChanged(QtProperty* entry, const QString& text);
    void slotEditorDestroyed(QObject* object);
    void slotSetValue(const QString& text);

private:
    // Held as objects: an editor being destroyed is no PathPropertyEditor
    // any more when its destroyed() signal asks for it.
    QMap<QtProperty*, QList<QPointer<QObject>>> m_createdEditors;
    QMap<QObject*, QtProperty*> m_editorToProperty;
};

} // namespace TervalonCore
