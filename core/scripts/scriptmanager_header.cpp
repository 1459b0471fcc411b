// The linked-script header block: a block of "# " comment lines at the very
// top of a script file that holds the XML description of its scripted action.
#include "abstractscriptedaction.h"
#include "scriptmanager.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/xmltext.h>
#include <logging/logger.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

namespace {

bool readAll(const QString& path, QByteArray* content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return true;
}

// The lines of content, each with its line break.
QList<QByteArray> linesOf(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        lines.append(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

// The script below a block that starts on the first line: everything after
// the first end-marker line, less the one empty line the writer puts there.
// Content without such a block comes back whole.
QByteArray withoutBlock(const QByteArray& content)
{
    const QByteArray start_marker(ScriptManager::MARKER_SCRIPT_DATA_START);
    const QByteArray end_marker(ScriptManager::MARKER_SCRIPT_DATA_END);
    if (!content.startsWith(start_marker))
        return content;
    qsizetype offset = 0;
    for (const QByteArray& line : linesOf(content)) {
        offset += line.size();
        if (line.startsWith(end_marker)) {
            QByteArray remainder = content.mid(offset);
            if (remainder.startsWith('\n'))
                remainder.remove(0, 1);
            return remainder;
        }
    }
    return content;
}

void logSkipped(Logging::Logger::MessageType type, const QString& message)
{
    Logging::Logger::instance()->logMessage(QString(), type, message);
}

} // namespace

bool ScriptManager::addLinkedScriptDataToFile(const QString& file_path, AbstractScriptedAction* action) const
{
    if (!action)
        return false;
    QByteArray content;
    if (!readAll(file_path, &content))
        return false;
    const QByteArray script = withoutBlock(content);

    QDomDocument doc(QStringLiteral("LinkedScriptData"));
    QDomElement root = doc.createElement(QStringLiteral("LinkedScriptDataRoot"));
    doc.appendChild(root);
    if (action->exportXml(&doc, &root) != Core::Interfaces::IExportable::Complete)
        return false;
    QString text;
    if (!Core::XmlText::serialize(doc, 2, &text))
        return false;
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.prepend(QStringLiteral("# "));
    const QString block = QLatin1String(MARKER_SCRIPT_DATA_START) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))
                          + QLatin1Char('\n') + QLatin1String(MARKER_SCRIPT_DATA_END) + QStringLiteral("\n\n");
    // The new text replaces the file only once it is complete on disk.
    return Core::SafeFileWriter::writeFile(file_path, block.toUtf8() + script);
}

AbstractScriptedAction* ScriptManager::constructScriptedActionFromFileData(const QString& file_path) const
{
    QByteArray content;
    if (!readAll(file_path, &content))
        return nullptr;
    const QByteArray start_marker(MARKER_SCRIPT_DATA_START);
    const QByteArray end_marker(MARKER_SCRIPT_DATA_END);
    QByteArray data;
    bool inside = false;
    bool seen_start = false;
    bool seen_end = false;
    for (const QByteArray& line : linesOf(content)) {
        if (inside && !line.startsWith(end_marker)) {
            // Only the comment prefix goes: a "#" inside a value stays.
            data += line.mid(line.startsWith("# ") ? 2 : line.startsWith('#') ? 1 : 0);
        }
        if (line.startsWith(start_marker)) {
            inside = true;
            seen_start = true;
        }
        if (line.startsWith(end_marker)) {
            inside = false;
            seen_end = true;
        }
    }
    if (!seen_start || !seen_end)
        return nullptr;

    QDomDocument doc(QStringLiteral("LinkedScriptData"));
    QString error;
    int error_line = 0;
    int error_column = 0;
    if (!Core::XmlText::parse(&doc, QString::fromUtf8(data), &error, &error_line, &error_column)) {
        logSkipped(Logging::Logger::Error,
                   QStringLiteral("The linked script data in file \"%4\" could not be parsed by QDomDocument. "
                                  "This file will be skipped. Error on line %1 column %2: %3")
                       .arg(error_line)
                       .arg(error_column)
                       .arg(error, file_path));
        return nullptr;
    }
    QDomElement root = doc.documentElement();
    const Core::InstanceFactoryInfo record(&doc, &root, 2);
    if (!record.isValid()) {
        logSkipped(Logging::Logger::Error,
                   QStringLiteral("The linked script data in file \"%1\" did not contain the information needed by "
                                  "InstanceFactoryInfo in order to reconstruct the linked script type. This file "
                                  "will be skipped.")
                       .arg(file_path));
        return nullptr;
    }
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (!pool->factoryReference(record.factoryName())) {
        logSkipped(Logging::Logger::Warning,
                   QStringLiteral("The linked script data in file \"%1\" specified InstanceFactoryInfo data for "
                                  "factory \"%2\" which does not exist in this session. This file will be skipped.")
                       .arg(file_path, record.factoryName()));
        return nullptr;
    }
    QObject* object = pool->createInstance(record);
    if (!object) {
        logSkipped(Logging::Logger::Warning,
                   QStringLiteral("The linked script data in file \"%1\" specified InstanceFactoryInfo containing a "
                                  "tag \"%2\" in factory \"%3\" which does not exist in this session. This file will "
                                  "be skipped.")
                       .arg(file_path, record.factoryTag(), record.factoryName()));
        return nullptr;
    }
    object->setObjectName(record.instanceName());
    auto* action = qobject_cast<AbstractScriptedAction*>(object);
    QList<QPointer<QObject>> created;
    if (!action || action->importXml(&doc, &root, created) != Core::Interfaces::IExportable::Complete) {
        delete object;
        return nullptr;
    }
    action->setObjectName(action->name());
    action->setFilePath(file_path);
    return action;
}

bool ScriptManager::removeLinkedScriptDataFromFile(const QString& file_path) const
{
    QByteArray content;
    if (!readAll(file_path, &content))
        return false;
    const QByteArray script = withoutBlock(content);
    if (script.size() == content.size())
        return QFileInfo(file_path).isWritable();
    return Core::SafeFileWriter::writeFile(file_path, script);
}

bool ScriptManager::hasLinkedScriptData(const QString& file_path) const
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readLine().startsWith(MARKER_SCRIPT_DATA_START);
}

} // namespace TervalonCore
