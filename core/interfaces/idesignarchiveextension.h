#pragma once

#include "designitems.h"
#include "ilinkedextension.h"

#include <corvexacore/iobjectbase.h>

#include <QString>

class QWidget;

namespace TervalonCore {

class DesignArchiveOutputParserDialog;

namespace Interfaces {

// An archive type that a plug-in adds to the design archive dialog, offered
// for every design. Each dialog hands itself over through
// setArchiveDialogWidget() and hands over null when it is destroyed.
class IDesignArchiveExtension : public virtual Core::Interfaces::IObjectBase, public virtual ILinkedExtension
{
public:
    ~IDesignArchiveExtension() override = default;

    virtual QWidget* extensionWidget() = 0;
    virtual QString archiveType() const = 0;
    // A signal of the implementing object.
    virtual void destinationPathChanged(const QString& path) = 0;
    // Empty: the destination path stays as it is when the type is chosen.
    virtual QString destinationPathOnActivation() const { return QString(); }
    virtual void handleDestinationPathChanged(const QString& path) = 0;
    virtual void setArchiveDialogWidget(DesignArchiveOutputParserDialog* dialog) = 0;
    virtual void updateArchiveDialogWidget() {}
    virtual DesignItems archiveDesignItems() const = 0;
    virtual bool archiveIncludeInstaller() const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignArchiveExtension,
                    "com.Core.Interfaces.IDesignArchiveExtension/1.0")
