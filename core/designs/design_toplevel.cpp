// The design's top-level source file: a read-only "Top Level" mark on at most
// one design file, allowed where the design structure supports it.
#include "design.h"

#include "designdata.h"

#include <items/designfile.h>
#include <structures/designstructure.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>

namespace TervalonCore {

namespace {

// Keeps the top level mark as a shared property on the file itself, so the top level is found by
// scanning the design's files. Setting a mark first clears the one findDesignTopLevel returns,
// which keeps a single file marked. The name lookups go through the same scan and give an empty
// string when no file is marked. In a design without top level support no file counts as marked,
// even if it carries the property.
const char kTopLevel[] = "Top Level";

} // namespace

bool Design::setIsTopLevelFile(DesignFile* file, bool is_top_level, QString* error_msg) const
{
    if (!supportsTopLevelSourceFile()) {
        if (error_msg)
            *error_msg = tr("Cannot set top level. Top level source files are not supported in your design.");
        return false;
    }
    if (!file) {
        if (error_msg)
            *error_msg = tr("Cannot set top level. Invalid design file reference received.");
        return false;
    }
    if (!is_top_level) {
        // Undoes the forced "not generated" state that marking sets below. The invalid QVariant
        // then removes the property.
        file->setIsGenerated(file->isGeneratedAccordingToDatabase());
        file->setProperty(kTopLevel, QVariant());
        return true;
    }
    const QStringList extensions = fileExtensionsForTopLevelTypes();
    // completeSuffix is all that follows the first dot: "top.rtl.vhd" is compared as "rtl.vhd",
    // not "vhd".
    if (!extensions.contains(file->completeSuffix(), Qt::CaseSensitive)) {
        if (error_msg)
            *error_msg = tr("Cannot set design file \"%1\" as the top level of your design. It is not a supported "
                            "top level. Supported top levels include: %2")
                             .arg(file->fileName(), extensions.join(QStringLiteral(", ")));
        return false;
    }
    // Runs only after the checks, so a refused file leaves the present mark alone. If the file is
    // already the top level, it is cleared and marked anew.
    if (DesignFile* current = findDesignTopLevel())
        setIsTopLevelFile(current, false, nullptr);
    Core::ObjectManager::setSharedProperty(file, Core::SharedProperty(QLatin1String(kTopLevel), true, true, false));
    file->setIsGenerated(false);
    file->setModificationState(true, NotifyListeners, false);
    return true;
}

bool Design::getIsTopLevelFile(const DesignFile* file) const
{
    if (!file || !supportsTopLevelSourceFile())
        return false;
    return Core::ObjectManager::getSharedProperty(file, QLatin1String(kTopLevel)).value().toBool();
}

DesignFile* Design::findDesignTopLevel() const
{
    if (!supportsTopLevelSourceFile())
        return nullptr;
    for (DesignFile* file : designFiles(QString(), false, true)) {
        if (getIsTopLevelFile(file))
            return file;
    }
    return nullptr;
}

QString Design::topLevelFileName() const
{
    const DesignFile* file = findDesignTopLevel();
    return file ? file->fileName() : QString();
}

QString Design::topLevelBaseName() const
{
    const DesignFile* file = findDesignTopLevel();
    return file ? file->baseName() : QString();
}

} // namespace TervalonCore
