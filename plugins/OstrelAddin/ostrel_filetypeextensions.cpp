#include "ostrel_filetypeextensions.h"

#include "braskfcfgenerator.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace OstrelAddin {

using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

struct Ostrel_FileTypeExtensions::Data
{
    QPointer<CoreGui::TreeFileItem> currentItem;
    QAction* actionOpenFcf = nullptr;
    QAction* actionCreateFcf = nullptr;
    QPointer<BraskFcfGenerator> fcfGenerator;
    // The design whose file opened the window; what the window writes goes there.
    QPointer<QObject> targetDesign;
};

namespace {

const QString Module = QStringLiteral("Ostrel Brask Module");
const QString Device = QStringLiteral("Ostrel Brask Device");
const QString ConfigNumber = QStringLiteral("Ostrel Brask Config Number");

void logLine(Logging::Logger::MessageType type, const QString& line)
{
    Logging::Logger::instance()->logPriorityMessage(QString(), type, line);
}

IDesign* designOf(QObject* object)
{
    return object ? qobject_cast<IDesign*>(object) : nullptr;
}

} // namespace

Ostrel_FileTypeExtensions::Ostrel_FileTypeExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("Ostrel_FileTypeExtensions"));
}

// The actions and an open window outlive this object: menus may still hold them.
Ostrel_FileTypeExtensions::~Ostrel_FileTypeExtensions()
{
    delete d;
}

BraskFcfGenerator* Ostrel_FileTypeExtensions::generator() const
{
    return d->fcfGenerator;
}

QAction* Ostrel_FileTypeExtensions::action(QAction** slot, const QString& text,
                                           void (Ostrel_FileTypeExtensions::*handler)())
{
    if (!*slot) {
        *slot = new QAction(QIcon(QStringLiteral(":/icons/radar_icon.ico")), text);
        connect(*slot, &QAction::triggered, this, handler);
    }
    return *slot;
}

QList<QAction*> Ostrel_FileTypeExtensions::contextMenuActions(CoreGui::TreeFileItem* item,
                                                              const QString& designWidgetName)
{
    QList<QAction*> actions;
    auto* file = qobject_cast<DesignFile*>(item);
    IDesign* design = file ? file->design() : nullptr;
    if (designWidgetName == QLatin1String("MainDesignWidget") && design
        && design->designTypeName() == QLatin1String("Firmware Design")) {
        const QString suffix = file->completeSuffix();
        if (suffix == QLatin1String("bin"))
            actions << action(&d->actionCreateFcf, tr("Create FCF"), &Ostrel_FileTypeExtensions::handleActionCreateFCF);
        else if (suffix == QLatin1String("txt"))
            actions << action(&d->actionOpenFcf, tr("Open FCF"), &Ostrel_FileTypeExtensions::handleActionOpenFCF);
    }
    d->currentItem = item;
    return actions;
}

void Ostrel_FileTypeExtensions::refreshForDesignState(bool busy, bool readOnly)
{
    for (QAction* action : {d->actionOpenFcf, d->actionCreateFcf}) {
        if (action)
            action->setEnabled(!busy && !readOnly);
    }
}

// Opens (or reuses) the window and answers the design of the clicked file.
IDesign* Ostrel_FileTypeExtensions::prepareWindow()
{
    if (!d->fcfGenerator) {
        auto* window = new BraskFcfGenerator;
        d->fcfGenerator = window;
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        connect(window, &BraskFcfGenerator::newFilesCreated, this, &Ostrel_FileTypeExtensions::handleNewFilesCreated,
                Qt::UniqueConnection);
        if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window->move(area.center() - QPoint((window->width() - 1) / 2, (window->height() - 1) / 2));
        }
    }
    auto* file = qobject_cast<DesignFile*>(d->currentItem.data());
    IDesign* design = file ? file->design() : nullptr;
    d->targetDesign = design ? design->objectBase() : nullptr;
    return design;
}

void Ostrel_FileTypeExtensions::handleActionOpenFCF()
{
    if (!d->currentItem)
        return;
    if (prepareWindow())
        d->fcfGenerator->setTxtFile(d->currentItem->actualFilePath());
    d->fcfGenerator->show();
}

void Ostrel_FileTypeExtensions::handleActionCreateFCF()
{
    if (!d->currentItem)
        return;
    IDesign* design = prepareWindow();
    BraskFcfGenerator* window = d->fcfGenerator;
    if (design) {
        window->setVersion(design->versionMajor(), design->versionMinor());
        window->setAuthor(TervalonCore::DesignManager::instance()->defaultAuthor());
        window->setBinFile(d->currentItem->actualFilePath());
        window->setCINumber(QStringLiteral("0"));
        const QVariant module = design->getDesignPropertyValue(Module);
        if (module.isValid()) {
            window->setModule(module.toString());
            const QVariant device = design->getDesignPropertyValue(Device);
            if (device.isValid()) {
                window->setDevice(device.toString());
                const QVariant config = design->getDesignPropertyValue(ConfigNumber);
                if (config.isValid())
                    window->setConfigNum(config.toInt());
            }
        }
        const QObject* object = design->objectBase();
        const QString changes = QStringLiteral("CurrentVersionChanges");
        if (Core::ObjectManager::propertyExists(object, changes)) {
            const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(object, changes);
            if (property.value().isValid())
                window->setDescription(property.value().toString());
        }
    }
    window->show();
}

void Ostrel_FileTypeExtensions::handleNewFilesCreated(const QStringList& files)
{
    IDesign* design = designOf(d->targetDesign);
    auto* window = qobject_cast<BraskFcfGenerator*>(sender());
    if (!window)
        window = d->fcfGenerator;
    if (files.isEmpty() || !design || !window)
        return;
    TervalonCore::DesignStructure* structure = design->designStructure();
    if (!structure)
        return;
    QString nodeName;
    QString category;
    if (TervalonCore::FileAssociation* bitstreams = structure->mapFileNameToAssociation(QStringLiteral("*.bit"))) {
        nodeName = bitstreams->designNode();
        category = bitstreams->getCategoryString(QStringLiteral("::"));
    } else {
        nodeName = structure->unassignedFileAssociationsNode();
    }
    TervalonCore::DesignNode* node = structure->designNodeWithName(nodeName, true);
    if (!node)
        return;
    const QString customNode = node->objectName();

    CoreGui::TreeNode* observer = design->filesObserver();
    if (observer)
        observer->startProcessingCycle();
    QList<QPointer<DesignFile>> selection;
    for (const QString& path : files) {
        DesignFile* file = design->hasFileAtPath(path, Qt::CaseInsensitive);
        const bool existed = file;
        if (!file) {
            QString error;
            file = design->addDesignFile(path, QString(), &error, true, QString(), false);
            if (!file) {
                logLine(Logging::Logger::Error, tr("Failed to add generated file \"%1\" to design. Error: %2")
                                                    .arg(path, error));
                continue;
            }
        }
        file->setVersionAssociation(design->versionString(QStringLiteral(".")));
        file->setIsGenerated(true);
        file->setCategoryString(category, QStringLiteral("::"));
        if (DesignFile* moved = file->setCustomNode(customNode))
            selection.append(moved);
        logLine(Logging::Logger::Info, existed ? tr("Successfully updated generated file \"%1\" in design.").arg(path)
                                               : tr("Successfully added generated file \"%1\" to design.").arg(path));
    }
    const Core::CorvexaCategory where(tr("Brask Radar Signal Processor"));
    design->setDesignPropertyValue(Module, window->getModule(), false, true, where);
    design->setDesignPropertyValue(Device, window->getDevice(), false, true, where);
    design->setDesignPropertyValue(ConfigNumber, window->getConfigNum(), false, true, where);
    if (observer)
        observer->endProcessingCycle(true);
    design->selectFiles(selection);
}

} // namespace OstrelAddin
