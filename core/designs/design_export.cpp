// Writing a design into the component element of its design file. Elements
// the design owns are found by name and replaced in place, everything else in
// the element is left alone so that foreign content survives a save.

#include "design.h"
#include <corvexacore/domhelpers.h>
#include <propertyxml/sharedpropertyxml.h>
#include "designdata.h"

#include <builds/buildconfiguration.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designproperty.h>
#include <items/itemstructurelookup.h>
#include <structures/designstructure.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/cachekeys.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/xmlmarkupwriter.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QXmlStreamReader>

#include <functional>

namespace TervalonCore {

namespace {

const char kOwnFileSet[] = "tervalon_file_set";
// Properties written as text stand in the document as placeholders of runs
// of them (one node for many: a design may hold a property for every setting
// of an imported project), each run short enough for its text to be made at
// once. The names in a placeholder are separated by a character no name that
// can be written holds (XML cannot carry it), and that is no control
// character, which would keep the writer from taking long texts out.
const int kPropertiesPerRun = 64;
const QChar kRunNameSeparator(0xFFFF);

QDomElement textElement(QDomDocument* doc, const QString& name, const QString& text)
{
    QDomElement element = doc->createElement(name);
    element.appendChild(doc->createTextNode(text));
    return element;
}

// Puts element in place of the parent's first child of the same name, or
// appends it.
void putElement(QDomElement& parent, const QDomElement& element)
{
    const QDomElement old = parent.firstChildElement(element.tagName());
    if (old.isNull())
        parent.appendChild(element);
    else
        parent.replaceChild(element, old);
}

// Puts a text element as putElement does, unless the parent's element of
// that name already holds text that reads as the same value: a file read
// back keeps what it says as it says it (a foreign component's version
// "1.1" stays "1.1" where this program writes "1.001"). An element of text
// alone that says something else gets the new text and keeps its
// attributes (another tool's, such as an IP-XACT value's "spirit:id").
void putTextElement(QDomDocument* doc, QDomElement& parent, const QString& name, const QString& text,
                    const std::function<bool(const QString&)>& same)
{
    QDomElement old = parent.firstChildElement(name);
    if (old.isNull() || !old.firstChildElement().isNull()) {
        putElement(parent, textElement(doc, name, text));
        return;
    }
    if (same(old.text()))
        return;
    while (!old.firstChild().isNull())
        old.removeChild(old.firstChild());
    old.appendChild(doc->createTextNode(text));
}

void putTextElement(QDomDocument* doc, QDomElement& parent, const QString& name, const QString& text)
{
    putTextElement(doc, parent, name, text, [&text](const QString& held) { return held == text; });
}

QDomElement findOrAppend(QDomDocument* doc, QDomElement& parent, const QString& name)
{
    QDomElement element = parent.firstChildElement(name);
    if (element.isNull()) {
        element = doc->createElement(name);
        parent.appendChild(element);
    }
    return element;
}

void removeFirstChild(QDomElement& parent, const QString& name)
{
    const QDomElement old = parent.firstChildElement(name);
    if (!old.isNull())
        parent.removeChild(old);
}

using Core::childElements;

bool isFailed(int result)
{
    return Core::Interfaces::IExportable::isFailure(result);
}

// Merges a nested section's result: exactly failed stops the write.
bool mergeSectionResult(int section, int& result)
{
    if (section == Core::Interfaces::IExportable::Failed)
        return false;
    if (section == Core::Interfaces::IExportable::Incomplete)
        result = Core::Interfaces::IExportable::Incomplete;
    return true;
}

} // namespace

QString Design::exportItemPath(const AbstractDesignLinkedItem* item) const
{
    const QString actual = item->actualFilePath();
    const QString target = exportTargetPath();
    if (!target.isEmpty() && Core::FileUtils::pathStartsWith(actual, target, Qt::CaseInsensitive))
        return item->relativeFilePathToDir(target);
    return actual;
}

QString Design::exportItemReference(const AbstractDesignLinkedItem* item) const
{
    const Core::SharedProperty reference =
        Core::ObjectManager::getSharedProperty(item, QStringLiteral("Cache File Reference"));
    if (reference.isValid() && !reference.value().toString().isEmpty())
        return reference.value().toString();
    return exportItemPath(item);
}

void Design::exportItemExtension(AbstractDesignLinkedItem* item, QDomDocument* doc, QDomElement& extensions) const
{
    item->setExportTask(exportTask());
    if (isFailed(item->exportXml(doc, &extensions)))
        Core::Interfaces::ITask::logMessageToTask(
            tr("Failed to export Tervalon extensions on design file \"%1\"").arg(item->actualFilePath()),
            exportTask(), Logging::Logger::Error);
    item->clearExportTask();
}

void Design::exportPropertyExtension(DesignProperty* property, QDomDocument* doc, QDomElement& extensions) const
{
    property->setExportTask(exportTask());
    if (isFailed(property->exportXml(doc, &extensions)))
        Core::Interfaces::ITask::logMessageToTask(
            tr("Failed to export Tervalon extensions on design property \"%1\"").arg(property->objectName()),
            exportTask(), Logging::Logger::Error);
    property->clearExportTask();
}

void Design::exportFileEntry(AbstractDesignLinkedItem* item, QDomDocument* doc, QDomElement& entry) const
{
    const QString type = ItemStructureLookup::fileType(item);
    putTextElement(doc, entry, QStringLiteral("spirit:fileType"), type);
    if (type == QLatin1String("Unknown")) {
        const QDomElement user =
            textElement(doc, QStringLiteral("spirit:userFileType"), ItemStructureLookup::userFileType(item));
        // A new entry keeps the documented order: the user type follows the type.
        const QDomElement old = entry.firstChildElement(user.tagName());
        if (old.isNull())
            entry.insertAfter(user, entry.firstChildElement(QStringLiteral("spirit:fileType")));
        else
            entry.replaceChild(user, old);
    } else {
        removeFirstChild(entry, QStringLiteral("spirit:userFileType"));
    }
    const Core::SharedProperty description =
        Core::ObjectManager::getSharedProperty(item, QStringLiteral("Description"));
    if (description.isValid())
        putTextElement(doc, entry, QStringLiteral("spirit:description"), description.value().toString());
    else
        removeFirstChild(entry, QStringLiteral("spirit:description"));
    // The vendor extensions stay last in a new entry.
    QDomElement vendor = entry.firstChildElement(QStringLiteral("spirit:vendorExtensions"));
    if (vendor.isNull())
        vendor = entry.appendChild(doc->createElement(QStringLiteral("spirit:vendorExtensions"))).toElement();
    else
        entry.appendChild(vendor);
    QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
    putElement(vendor, extensions);
    exportItemExtension(item, doc, extensions);
}

namespace {

// The items a save still has to write, in tree order, each found by the key
// of its reference in one lookup: a cached document's entries are matched
// against this index once each instead of against the whole list.
class PendingItems
{
public:
    void append(AbstractDesignLinkedItem* item, const QString& reference)
    {
        m_items.append(item);
        m_taken.append(false);
        m_byKey[Core::comparablePath(reference, Qt::CaseSensitive)].append(int(m_items.size()) - 1);
    }

    // The first item still pending whose reference names path, taken out of
    // the pending items; null when there is none.
    AbstractDesignLinkedItem* take(const QString& path)
    {
        const auto it = m_byKey.find(Core::comparablePath(path, Qt::CaseSensitive));
        if (it == m_byKey.end())
            return nullptr;
        QList<int>& candidates = it.value();
        while (!candidates.isEmpty()) {
            const int index = candidates.takeFirst();
            if (!m_taken.at(index)) {
                m_taken[index] = true;
                return m_items.at(index);
            }
        }
        return nullptr;
    }

    QList<AbstractDesignLinkedItem*> remaining() const
    {
        QList<AbstractDesignLinkedItem*> result;
        for (int i = 0; i < m_items.size(); ++i) {
            if (!m_taken.at(i))
                result.append(m_items.at(i));
        }
        return result;
    }

private:
    QList<AbstractDesignLinkedItem*> m_items;
    QList<bool> m_taken;
    QHash<QString, QList<int>> m_byKey;
};

} // namespace

namespace {

// Entries written as text stand in the document as processing instructions
// of a target that no file holds: one made up for this process.
const QString& entryPlaceholderTarget()
{
    static const QString target =
        QStringLiteral("tervalon-entry-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    return target;
}

// A placeholder's data: "<index>:<name>", its entry among the text entries of
// the export that made it, and the name the file holds for it.
QString placeholderName(const QString& data)
{
    return data.mid(data.indexOf(QLatin1Char(':')) + 1);
}

bool isEntryPlaceholder(const QDomNode& node)
{
    return node.isProcessingInstruction() && node.toProcessingInstruction().target() == entryPlaceholderTarget();
}

bool isElementNamed(const QDomNode& node, const char* name)
{
    return node.isElement() && node.toElement().tagName() == QLatin1String(name);
}

// Whether a save would turn an entry into exactly what it writes for a new
// one, so that text can take its place: no attributes, no nodes but those a
// save writes or replaces, in the order it writes them, a name that is one
// plain text and vendor extensions that hold nothing but the item's own.
bool isPlainEntry(const QDomElement& entry)
{
    if (entry.hasAttributes())
        return false;
    QDomNode node = entry.firstChild();
    const QDomElement name = node.toElement();
    if (!isElementNamed(name, "spirit:name") || name.hasAttributes() || name.childNodes().size() != 1
        || name.firstChild().nodeType() != QDomNode::TextNode)
        return false;
    node = node.nextSibling();
    if (!isElementNamed(node, "spirit:fileType"))
        return false;
    node = node.nextSibling();
    if (isElementNamed(node, "spirit:userFileType"))
        node = node.nextSibling();
    if (isElementNamed(node, "spirit:description"))
        node = node.nextSibling();
    const QDomElement vendor = node.toElement();
    if (!isElementNamed(vendor, "spirit:vendorExtensions") || !vendor.nextSibling().isNull() || vendor.hasAttributes())
        return false;
    const QDomNode extensions = vendor.firstChild();
    return extensions.isNull() || (isElementNamed(extensions, "tervalon:extensions") && extensions.nextSibling().isNull());
}

int depthOf(const QDomNode& node)
{
    int depth = 0;
    for (QDomNode parent = node.parentNode(); !parent.isNull() && !parent.isDocument(); parent = parent.parentNode())
        ++depth;
    return depth;
}

} // namespace

QDomNode Design::exportTextEntry(QDomDocument* doc, AbstractDesignLinkedItem* item, const QString& name,
                                 int depth) const
{
    d->textEntries.append(DesignData::TextEntry{item, name, depth, {}, {}});
    return doc->createProcessingInstruction(entryPlaceholderTarget(),
                                            QString::number(d->textEntries.size() - 1) + QLatin1Char(':') + name);
}

QDomNode Design::exportPropertyRun(QDomDocument* doc, const QList<QPointer<DesignProperty>>& properties,
                                   const QStringList& names, int depth) const
{
    d->textEntries.append(DesignData::TextEntry{nullptr, QString(), depth, properties, names});
    return doc->createProcessingInstruction(entryPlaceholderTarget(),
                                            QString::number(d->textEntries.size() - 1) + QLatin1Char(':')
                                                + names.join(kRunNameSeparator));
}

bool Design::writeTextEntry(qsizetype index, int indent, QString* markup) const
{
    if (index < 0 || index >= d->textEntries.size())
        return false;
    const DesignData::TextEntry& entry = d->textEntries.at(index);
    if (!entry.item && !entry.properties.isEmpty()) {
        // As exportDesignProperties() builds a new parameter, one after the other.
        Core::XmlMarkupWriter writer(markup, entry.depth, indent);
        for (qsizetype i = 0; i < entry.properties.size(); ++i) {
            const DesignProperty* property = entry.properties.at(i);
            if (!property)
                return false;
            writer.startElement(QLatin1String("spirit:parameter"));
            writer.textElement(QLatin1String("spirit:name"), entry.propertyNames.at(i));
            writer.textElement(QLatin1String("spirit:value"), SharedPropertyXml::valueText(property->value()));
            writer.startElement(QLatin1String("spirit:vendorExtensions"));
            writer.startElement(QLatin1String("tervalon:extensions"));
            property->writeExtensionsContent(&writer);
            writer.endElement();
            writer.endElement();
            writer.endElement();
        }
        // The DOM ends the placeholder's line.
        if (markup->endsWith(QLatin1Char('\n')))
            markup->chop(1);
        return true;
    }
    AbstractDesignLinkedItem* item = entry.item;
    QList<Core::SharedProperty> parameters;
    Core::LongOperation::keepAlive();
    if (!item || !item->exportParameters(&parameters))
        return false;
    // As exportFileEntry() builds a new entry.
    Core::XmlMarkupWriter writer(markup, entry.depth, indent);
    writer.startElement(QLatin1String("spirit:file"));
    writer.textElement(QLatin1String("spirit:name"), entry.name);
    const QString type = ItemStructureLookup::fileType(item);
    writer.textElement(QLatin1String("spirit:fileType"), type);
    if (type == QLatin1String("Unknown"))
        writer.textElement(QLatin1String("spirit:userFileType"), ItemStructureLookup::userFileType(item));
    const Core::SharedProperty description =
        Core::ObjectManager::getSharedProperty(item, QStringLiteral("Description"));
    if (description.isValid())
        writer.textElement(QLatin1String("spirit:description"), description.value().toString());
    writer.startElement(QLatin1String("spirit:vendorExtensions"));
    writer.startElement(QLatin1String("tervalon:extensions"));
    SharedPropertyXml::writeSharedPropertiesAsIpXactParameters(parameters, &writer, true);
    writer.endElement();
    writer.endElement();
    writer.endElement();
    // The DOM ends the placeholder's line.
    if (markup->endsWith(QLatin1Char('\n')))
        markup->chop(1);
    return true;
}

void Design::setExportPlaceholders(bool enabled)
{
    d->exportPlaceholders = enabled;
}

Core::XmlText::Placeholders Design::exportedPlaceholders(int indent) const
{
    Core::XmlText::Placeholders placeholders;
    if (d->textEntries.isEmpty())
        return placeholders;
    placeholders.target = entryPlaceholderTarget();
    placeholders.count = d->textEntries.size();
    placeholders.markup = [this, indent](QStringView data, QString* markup) {
        bool ok = false;
        const qsizetype index = data.left(data.indexOf(u':')).toLongLong(&ok);
        return ok && writeTextEntry(index, indent, markup);
    };
    return placeholders;
}

namespace {

// What a scan of a file entry found: whether a save turns it into exactly
// what it writes for a new entry (the stream form of isPlainEntry()).
class EntryScan
{
public:
    void start(qsizetype at, bool attributes)
    {
        m_start = at;
        m_plain = !attributes;
        m_stage = 0;
        m_current = -1;
        m_texts = 0;
        m_vendorChildren = 0;
        m_name.clear();
    }

    // An element directly in the entry, in the order a save writes them.
    void child(QStringView name, bool attributes)
    {
        static const char* const order[] = {"spirit:name", "spirit:fileType", "spirit:userFileType",
                                            "spirit:description", "spirit:vendorExtensions"};
        int next = m_stage;
        while (next < 5 && name != QLatin1String(order[next]) && (next >= 2 || next == m_stage))
            ++next;
        // The name and the type are never left out.
        if (next == 5 || (m_stage < 2 && next != m_stage)) {
            m_plain = false;
            return;
        }
        m_stage = next + 1;
        m_current = next;
        if (next == 0 || next == 4)
            m_plain = m_plain && !attributes;
    }

    // An element inside a child of the entry.
    void grandchild(QStringView name)
    {
        if (m_current == 0)
            m_plain = false;
        else if (m_current == 4 && (++m_vendorChildren > 1 || name != QLatin1String("tervalon:extensions")))
            m_plain = false;
    }

    // Text, a comment or an instruction in the entry (depth 1) or in one of
    // its children (depth 2).
    void content(int depth, QXmlStreamReader::TokenType token, const QXmlStreamReader& reader)
    {
        const bool text = token == QXmlStreamReader::Characters;
        if (depth == 2 && m_current == 0) {
            if (!text || reader.isCDATA() || ++m_texts > 1)
                m_plain = false;
            else
                m_name = reader.text().toString();
        } else if (depth == 1 || (depth == 2 && m_current == 4)) {
            if (!text || !reader.isWhitespace())
                m_plain = false;
        }
    }

    bool isPlain() const
    {
        return m_plain && m_stage == 5 && !m_name.trimmed().isEmpty() && !m_name.contains(QLatin1String("?>"));
    }
    qsizetype start() const { return m_start; }
    const QString& name() const { return m_name; }

private:
    qsizetype m_start = 0;
    bool m_plain = false;
    int m_stage = 0;
    int m_current = -1;
    int m_texts = 0;
    int m_vendorChildren = 0;
    QString m_name;
};

} // namespace

// The file's text with a placeholder in place of each entry a save with
// placeholders would write whole, found in one streaming pass: the document
// parsed from it never builds the entries' nodes. False when the text holds
// anything the pass does not follow (it is then parsed as it is).
bool Design::leanFileText(const QString& text, QString* lean) const
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    // The names of the open elements down to an entry's children.
    QString path[5];
    int depth = 0;
    bool in_entry = false;
    EntryScan entry;
    qsizetype copied = 0;
    lean->clear();
    lean->reserve(text.size() / 8);
    const QString placeholder_start = QStringLiteral("<?") + entryPlaceholderTarget() + QStringLiteral(" 0:");
    qsizetype tokens = 0;
    while (!reader.atEnd()) {
        // A design of a hundred thousand files takes a second to pass over.
        if ((++tokens & 0x3ff) == 0)
            Core::LongOperation::keepAlive();
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (depth == 3 && !in_entry && reader.qualifiedName() == QLatin1String("spirit:file")
                && path[1] == QLatin1String("spirit:fileSets") && path[2] == QLatin1String("spirit:fileSet")) {
                in_entry = true;
                // The reader stands just past the start tag, which holds no
                // other "<" (the reader may have looked further ahead before).
                const qsizetype start = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
                if (start < copied || !QStringView(text).mid(start).startsWith(QLatin1String("<spirit:file")))
                    return false;
                entry.start(start, !reader.attributes().isEmpty());
            } else if (in_entry && depth == 4) {
                entry.child(reader.qualifiedName(), !reader.attributes().isEmpty());
            } else if (in_entry && depth == 5) {
                entry.grandchild(reader.qualifiedName());
            }
            if (depth < 5)
                path[depth] = reader.qualifiedName().toString();
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (in_entry && depth == 3) {
                in_entry = false;
                const qsizetype end = reader.characterOffset();
                if (entry.isPlain() && !d->unreadFileReferences.contains(entry.name())
                    && !entry.name().contains(QLatin1String("?>"))) {
                    if (!QStringView(text).left(end).endsWith(QLatin1String("</spirit:file>")))
                        return false;
                    lean->append(QStringView(text).mid(copied, entry.start() - copied));
                    lean->append(placeholder_start);
                    lean->append(entry.name());
                    lean->append(QLatin1String("?>"));
                    copied = end;
                }
            }
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (in_entry && depth <= 5)
                entry.content(depth - 3, token, reader);
            break;
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return false;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return false;
    lean->append(QStringView(text).mid(copied));
    return true;
}

bool Design::parseFileText(QDomDocument* doc, const QByteArray& utf8, QString* error, int* line,
                           int* column) const
{
    // Whatever keeps the lean text from being read, the whole text is read
    // as it is, and gives the reader's errors.
    QString lean;
    if (leanFileText(QString::fromUtf8(utf8), &lean) && Core::XmlText::parse(doc, lean))
        return true;
    return IDesign::parseFileText(doc, utf8, error, line, column);
}

// Entries are matched to items by the name they hold. A writer that asked for
// placeholders gets one for each entry a save would write whole (a new entry
// or a plain one, see isPlainEntry()): the entry is written as text when the
// document is serialised, and its node is never built. A placeholder of an
// earlier save (in a document kept since) is matched by the name it holds.
void Design::exportFileSets(QDomDocument* doc, QDomElement& component) const
{
    QDomElement file_sets = findOrAppend(doc, component, QStringLiteral("spirit:fileSets"));
    PendingItems pending;
    QHash<const AbstractDesignLinkedItem*, QString> references;
    for (CoreGui::TreeNode* observer : {filesObserver(), foldersObserver()}) {
        if (!observer)
            continue;
        for (QObject* obj : observer->treeChildren()) {
            Core::LongOperation::keepAlive();
            if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
                const QString reference = exportItemReference(item);
                references.insert(item, reference);
                pending.append(item, reference);
            }
        }
    }
    d->textEntries.clear();
    // A placeholder holds the entry's name, which must not end it early.
    const auto asText = [this](const AbstractDesignLinkedItem* item, const QString& name) {
        return d->exportPlaceholders && !name.contains(QLatin1String("?>")) && item->exportParameters(nullptr);
    };
    const int entry_depth = depthOf(file_sets) + 2;

    QDomElement own_set;
    for (QDomElement file_set : childElements(file_sets, QStringLiteral("spirit:fileSet"))) {
        if (file_set.firstChildElement(QStringLiteral("spirit:name")).text() == QLatin1String(kOwnFileSet))
            own_set = file_set;
        QList<QDomNode> nodes;
        for (QDomNode node = file_set.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (isElementNamed(node, "spirit:file") || isEntryPlaceholder(node))
                nodes.append(node);
        }
        QList<QDomNode> unmatched;
        for (QDomNode& node : nodes) {
            Core::LongOperation::keepAlive();
            const bool placeholder = !node.isElement();
            QDomElement entry = node.toElement();
            const QDomElement name = entry.firstChildElement(QStringLiteral("spirit:name"));
            const bool named = placeholder || !name.isNull();
            const QString text = placeholder ? placeholderName(node.toProcessingInstruction().data()) : name.text();
            AbstractDesignLinkedItem* match = named ? pending.take(text) : nullptr;
            if (!match) {
                // An entry the reading could not take was never removed by
                // the user: it stays as it was read. A placeholder always
                // stood for an item, which is gone.
                if (placeholder || !named || !d->unreadFileReferences.contains(text))
                    unmatched.append(node);
                continue;
            }
            const QString path = exportItemPath(match);
            const bool renamed = !Core::FileUtils::comparePaths(references.value(match), path, Qt::CaseSensitive);
            const QString entry_name = renamed ? path : text;
            if (asText(match, entry_name) && (placeholder || isPlainEntry(entry))) {
                file_set.replaceChild(exportTextEntry(doc, match, entry_name, entry_depth), node);
                continue;
            }
            if (placeholder) {
                entry = doc->createElement(QStringLiteral("spirit:file"));
                entry.appendChild(textElement(doc, QStringLiteral("spirit:name"), renamed ? path : text));
                file_set.replaceChild(entry, node);
            } else if (renamed) {
                putElement(entry, textElement(doc, QStringLiteral("spirit:name"), path));
            }
            exportFileEntry(match, doc, entry);
        }
        for (QDomNode& node : unmatched)
            file_set.removeChild(node);
    }

    for (AbstractDesignLinkedItem* item : pending.remaining()) {
        Core::LongOperation::keepAlive();
        if (own_set.isNull()) {
            own_set = doc->createElement(QStringLiteral("spirit:fileSet"));
            own_set.appendChild(textElement(doc, QStringLiteral("spirit:name"), QLatin1String(kOwnFileSet)));
            file_sets.appendChild(own_set);
        }
        if (asText(item, exportItemPath(item))) {
            own_set.appendChild(exportTextEntry(doc, item, exportItemPath(item), entry_depth));
            continue;
        }
        QDomElement entry = doc->createElement(QStringLiteral("spirit:file"));
        entry.appendChild(textElement(doc, QStringLiteral("spirit:name"), exportItemPath(item)));
        exportFileEntry(item, doc, entry);
        own_set.appendChild(entry);
    }
}

// A writer that asked for placeholders gets them for the properties a save
// writes as new parameters, as for file entries (exportFileSets()), in runs.
// A placeholder of an earlier save (in a document kept since) stands for the
// parameters it wrote, with the names it wrote; those of its properties that
// are still there are written in its place again.
void Design::exportDesignProperties(QDomDocument* doc, QDomElement& component) const
{
    QDomElement parameters = findOrAppend(doc, component, QStringLiteral("spirit:parameters"));
    QList<DesignProperty*> pending = designProperties();
    QList<QDomNode> nodes;
    for (QDomNode node = parameters.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (isElementNamed(node, "spirit:parameter") || isEntryPlaceholder(node))
            nodes.append(node);
    }
    // Names are matched ignoring letter case, the first pending property of a
    // name first; a new file has nothing to match.
    QHash<QString, QList<DesignProperty*>> by_name;
    if (!nodes.isEmpty()) {
        for (DesignProperty* property : std::as_const(pending))
            by_name[property->objectName().toCaseFolded()].append(property);
    }
    const auto take = [&by_name](const QString& name) -> DesignProperty* {
        const auto it = by_name.find(name.toCaseFolded());
        return it != by_name.end() && !it.value().isEmpty() ? it.value().takeFirst() : nullptr;
    };
    // A placeholder holds the names, which must not end it early or run into each other.
    const auto asText = [this](const QString& name) {
        return d->exportPlaceholders && !name.contains(QLatin1String("?>")) && !name.contains(kRunNameSeparator);
    };
    const int parameter_depth = depthOf(parameters) + 1;
    QSet<DesignProperty*> taken;
    QList<QDomNode> unmatched;
    for (QDomNode& node : nodes) {
        if (!node.isElement()) {
            QList<QPointer<DesignProperty>> run;
            QStringList names;
            const QString data = placeholderName(node.toProcessingInstruction().data());
            for (const QString& name : data.split(kRunNameSeparator)) {
                if (DesignProperty* match = take(name)) {
                    taken.insert(match);
                    run.append(match);
                    names.append(name);
                }
            }
            if (run.isEmpty())
                unmatched.append(node);
            else
                parameters.replaceChild(exportPropertyRun(doc, run, names, parameter_depth), node);
            continue;
        }
        QDomElement parameter = node.toElement();
        const QDomElement name = parameter.firstChildElement(QStringLiteral("spirit:name"));
        DesignProperty* match = name.isNull() ? nullptr : take(name.text());
        if (!match) {
            unmatched.append(node);
            continue;
        }
        taken.insert(match);
        putTextElement(doc, parameter, QStringLiteral("spirit:value"), SharedPropertyXml::valueText(match->value()));
        QDomElement vendor = findOrAppend(doc, parameter, QStringLiteral("spirit:vendorExtensions"));
        QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
        putElement(vendor, extensions);
        exportPropertyExtension(match, doc, extensions);
    }
    for (QDomNode& node : unmatched)
        parameters.removeChild(node);

    QList<QPointer<DesignProperty>> run;
    QStringList names;
    const auto endRun = [&] {
        if (run.isEmpty())
            return;
        parameters.appendChild(exportPropertyRun(doc, run, names, parameter_depth));
        run.clear();
        names.clear();
    };
    for (DesignProperty* property : std::as_const(pending)) {
        if (taken.contains(property) || property->objectName() == QLatin1String("Design Component File Path"))
            continue;
        if (asText(property->objectName())) {
            run.append(property);
            names.append(property->objectName());
            if (run.size() == kPropertiesPerRun)
                endRun();
            continue;
        }
        endRun();
        QDomElement parameter = doc->createElement(QStringLiteral("spirit:parameter"));
        parameter.appendChild(textElement(doc, QStringLiteral("spirit:name"), property->objectName()));
        parameter.appendChild(
            textElement(doc, QStringLiteral("spirit:value"), SharedPropertyXml::valueText(property->value())));
        QDomElement vendor = doc->createElement(QStringLiteral("spirit:vendorExtensions"));
        QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
        vendor.appendChild(extensions);
        parameter.appendChild(vendor);
        parameters.appendChild(parameter);
        exportPropertyExtension(property, doc, extensions);
    }
    endRun();
}

void Design::exportSettingsParameters(QDomDocument* doc, QDomElement& extensions) const
{
    QList<Core::SharedProperty> settings = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    settings.append(Core::SharedProperty(QStringLiteral("DatabaseId"), designStructureID()));
    if (designStructurePreviousVersion() != -1)
        settings.append(Core::SharedProperty(QStringLiteral("DatabaseVersionPreviousVersion"),
                                             designStructurePreviousVersion()));
    if (hasFlatDesignFileStructure())
        settings.append(Core::SharedProperty(QStringLiteral("FlatFileStructure"), true));
    settings.append(Core::SharedProperty(QStringLiteral("DesignType"), designTypeName()));
    settings.erase(std::remove_if(settings.begin(), settings.end(),
                                  [](const Core::SharedProperty& p) {
                                      return p.propertyName() == QLatin1String("Design Component File Cache");
                                  }),
                   settings.end());
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(settings, doc, &extensions, false, exportTask());
}

bool Design::exportVersionHistory(QDomDocument* doc, QDomElement& extensions, int& result) const
{
    QDomElement history = findOrAppend(doc, extensions, QStringLiteral("tervalon:versionHistory"));
    const QList<QObject*> steps = versionHistoryObserver() ? versionHistoryObserver()->subjectReferences()
                                                           : QList<QObject*>();
    for (QObject* obj : steps) {
        if (!obj->inherits("TervalonCore::DesignVersionStepInfo"))
            continue;
        auto* step = qobject_cast<Core::Interfaces::IExportable*>(obj);
        if (!step)
            continue;
        QDomElement element = doc->createElement(QStringLiteral("tervalon:versionStep"));
        history.appendChild(element);
        if (!mergeSectionResult(step->exportXml(doc, &element), result))
            return false;
    }
    return true;
}

bool Design::exportPreviousVersion(QDomDocument* doc, QDomElement& extensions, int& result) const
{
    if (!getDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design")).toBool()) {
        Core::Interfaces::ITask::logMessageToTask(
            tr("Not exporting copy of design's previous version to design file, this was disabled for this design."),
            exportTask(), Logging::Logger::Info);
        return true;
    }
    Interfaces::IDesign* previous = previousVersion();
    auto* exportable = previous ? dynamic_cast<Core::Interfaces::IExportable*>(previous) : nullptr;
    if (!exportable)
        return true;
    QDomElement digest = findOrAppend(doc, extensions, QStringLiteral("tervalon:previousVersionDigest"));
    return mergeSectionResult(exportable->exportXml(doc, &digest), result);
}

bool Design::exportDesignStructure(QDomDocument* doc, QDomElement& extensions, int& result) const
{
    if (!getDesignPropertyValue(QStringLiteral("Export Database To Design File")).toBool()) {
        Core::Interfaces::ITask::logMessageToTask(
            tr("Not exporting design structure to design file, this was disabled for this design."), exportTask(),
            Logging::Logger::Info);
        return true;
    }
    DesignStructure* structure = designStructure();
    if (!structure) {
        result = Incomplete;
        return true;
    }
    QDomElement element = findOrAppend(doc, extensions, QStringLiteral("tervalon:designStructure"));
    if (!mergeSectionResult(structure->exportXml(doc, &element), result))
        return false;
    const QList<DesignStructure*> extension_structures = structure->extensionStructures(false);
    if (extension_structures.isEmpty())
        return true;
    // Each extension is stored under its identifier, the form the reader
    // checks before it imports the extension.
    QDomElement list = doc->createElement(QStringLiteral("tervalon:designStructureExtensions"));
    putElement(extensions, list);
    for (DesignStructure* extension : extension_structures) {
        QDomElement extension_element = doc->createElement(QStringLiteral("tervalon:extensionDatabase"));
        extension_element.setAttribute(QStringLiteral("Identifier"), extension->structureIdentifier());
        list.appendChild(extension_element);
        if (!mergeSectionResult(extension->exportXml(doc, &extension_element), result))
            return false;
    }
    return true;
}

bool Design::exportBuildConfigurations(QDomDocument* doc, QDomElement& extensions, int& result) const
{
    QDomElement list = findOrAppend(doc, extensions, QStringLiteral("tervalon:buildConfigurations"));
    QList<BuildConfiguration*> configurations;
    if (buildConfigurationObserver())
        for (QObject* obj : buildConfigurationObserver()->subjectReferences())
            if (auto* configuration = qobject_cast<BuildConfiguration*>(obj))
                configurations.append(configuration);
    BuildConfiguration* active = nullptr;
    if (auto* filter = buildConfigurationObserver()
                           ? buildConfigurationObserver()->activityPolicyFilter()
                           : nullptr) {
        const QList<QObject*> active_subjects = filter->activeSubjects();
        for (BuildConfiguration* configuration : std::as_const(configurations))
            if (active_subjects.contains(configuration))
                active = configuration;
    }
    for (BuildConfiguration* configuration : std::as_const(configurations)) {
        QDomElement element = doc->createElement(QStringLiteral("tervalon:buildConfiguration"));
        list.appendChild(element);
        const int section = configuration->exportXml(doc, &element);
        if (configuration == active)
            element.setAttribute(QStringLiteral("isActive"), 1);
        if (!mergeSectionResult(section, result))
            return false;
    }
    return true;
}

Core::Interfaces::IExportable::ExportResultFlags Design::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement& component = *object_node;
    putTextElement(doc, component, QStringLiteral("spirit:vendor"), designVendor());
    putTextElement(doc, component, QStringLiteral("spirit:library"), designLibrary());
    putTextElement(doc, component, QStringLiteral("spirit:name"), designName());
    putTextElement(doc, component, QStringLiteral("spirit:version"), versionString(QStringLiteral(".")),
                   [this](const QString& held) {
                       int major = 0;
                       int minor = 0;
                       parseVersionText(held, major, minor);
                       return major == versionMajor() && minor == versionMinor();
                   });
    // A description the user cleared leaves the file with none, which reads
    // back as empty; files without one were always read that way. A new one
    // stands after the version, where the format has it.
    const QString description_tag = QStringLiteral("spirit:description");
    if (designDescription().isEmpty())
        removeFirstChild(component, description_tag);
    else if (!component.firstChildElement(description_tag).isNull())
        putTextElement(doc, component, description_tag, designDescription());
    else
        component.insertAfter(textElement(doc, description_tag, designDescription()),
                              component.firstChildElement(QStringLiteral("spirit:version")));

    exportFileSets(doc, component);
    exportDesignProperties(doc, component);

    QDomElement vendor = findOrAppend(doc, component, QStringLiteral("spirit:vendorExtensions"));
    QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
    putElement(vendor, extensions);
    exportSettingsParameters(doc, extensions);

    int result = Complete;
    const DesignItems items = exportItemFlags();
    if (items.testFlag(ItemVersionHistory) && !exportVersionHistory(doc, extensions, result))
        return Failed;
    if (items.testFlag(ItemPreviousVersionDesign) && !exportPreviousVersion(doc, extensions, result))
        return Failed;
    if (items.testFlag(ItemDesignStructure) && !exportDesignStructure(doc, extensions, result))
        return Failed;
    if (items.testFlag(ItemBuildConfigurations) && !exportBuildConfigurations(doc, extensions, result))
        return Failed;
    return result;
}

} // namespace TervalonCore
