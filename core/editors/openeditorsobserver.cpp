#include "openeditorsobserver.h"

#include "editormanager.h"

#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>

#include <QFileInfo>

namespace TervalonCore {

using Interfaces::IEditor;

namespace {

const char PartTag[] = "tervalon:editorsInProject";
const char CountAttribute[] = "tervalon:count";
const char EditorPrefix[] = "tervalon:editor_";
const char ActiveAttribute[] = "isActive";

void warn(Core::Interfaces::ITask* task, const QString& text)
{
    if (task)
        task->logWarning(text);
}

} // namespace

OpenEditorsObserver::OpenEditorsObserver(QObject* parent) : CoreGui::TreeNode(tr("Open Editors"), parent)
{
}

Core::Interfaces::IExportable::ExportResultFlags
OpenEditorsObserver::exportXmlExt(QDomDocument* doc, QDomElement* object_node, ExportItemFlags export_items) const
{
    Q_UNUSED(export_items)
    if (!doc || !object_node)
        return Failed;
    QList<IEditor*> editors;
    for (QObject* object : subjectReferences()) {
        auto editor = qobject_cast<IEditor*>(object);
        if (editor && (editor->supportedFormats() & XML))
            editors.append(editor);
    }
    QDomElement part = doc->createElement(QString::fromLatin1(PartTag));
    part.setAttribute(QString::fromLatin1(CountAttribute), editors.size());
    object_node->appendChild(part);
    IEditor* active = EditorManager::instance()->editingModeActiveEditor();
    ExportResultFlags result = Complete;
    for (int index = 0; index < editors.size(); ++index) {
        IEditor* editor = editors.at(index);
        const Core::InstanceFactoryInfo info = editor->instanceFactoryInfo();
        if (!info.isValid()) {
            result = Incomplete;
            continue;
        }
        QDomElement element = doc->createElement(QString::fromLatin1(EditorPrefix) + QString::number(index));
        info.exportXml(doc, &element, exportVersion());
        editor->setExportTask(exportTask());
        editor->exportXml(doc, &element);
        part.appendChild(element);
        if (editor == active)
            element.setAttribute(QString::fromLatin1(ActiveAttribute), 1);
    }
    return result;
}

Core::Interfaces::IExportable::ExportResultFlags
OpenEditorsObserver::importXml(QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(import_list)
    if (!doc || !object_node)
        return Complete;
    EditorManager* manager = EditorManager::instance();
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    IEditor* toActivate = nullptr;
    for (QDomElement part = object_node->firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
        if (part.tagName() != QLatin1String(PartTag) || !part.hasAttribute(QString::fromLatin1(CountAttribute))
            || part.attribute(QString::fromLatin1(CountAttribute)).toInt() <= 0)
            continue;
        for (QDomElement element = part.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
            if (!element.tagName().startsWith(QLatin1String(EditorPrefix)))
                continue;
            const Core::InstanceFactoryInfo info(doc, &element, 2);
            if (!info.isValid()) {
                warn(exportTask(), tr("Editor data did not contain the information needed by InstanceFactoryInfo in "
                                      "order to reconstruct the editor type. This editor will be skipped."));
                continue;
            }
            if (!pool->factoryReference(info.factoryName())) {
                warn(exportTask(), tr("Editor data specified InstanceFactoryInfo data for factory \"%1\" which does "
                                      "not exist in this session. This editor will be skipped.")
                                       .arg(info.factoryName()));
                continue;
            }
            QObject* object = pool->createInstance(info);
            if (!object) {
                warn(exportTask(), tr("Editor data in specified InstanceFactoryInfo containing a tag \"%1\" in factory "
                                      "\"%2\" which does not exist in this session. This editor will be skipped.")
                                       .arg(info.factoryTag(), info.factoryName()));
                continue;
            }
            object->setObjectName(info.instanceName());
            auto editor = qobject_cast<IEditor*>(object);
            if (!editor) {
                delete object;
                continue;
            }
            editor->setExportTask(exportTask());
            QList<QPointer<QObject>> own;
            if (editor->importXml(doc, &element, own) != Complete) {
                delete object;
                continue;
            }
            const bool active = element.hasAttribute(QString::fromLatin1(ActiveAttribute));
            const QString file = editor->document() ? editor->document()->fileName() : QString();
            if (file.isEmpty() || !QFileInfo(file).isFile()) {
                delete object;
                continue;
            }
            QString error;
            if (!manager->editingModeRegisterEditor(editor, &error, true)) {
                warn(exportTask(), error);
                delete object;
                continue;
            }
            // Reopened editors are reached by the File commands like any other.
            manager->registerMenuContextEditor(editor);
            if (active)
                toActivate = editor;
        }
    }
    if (toActivate)
        manager->editingModeSetActiveEditor(toActivate, false);
    return Complete;
}

} // namespace TervalonCore
