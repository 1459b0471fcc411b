#include "designreadingstop.h"

#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>

namespace TervalonCore {

namespace {

std::function<bool()>& check()
{
    static std::function<bool()> instance;
    return instance;
}

// The design whose save an import is making now.
const QObject* importSaved = nullptr;

} // namespace

DesignReadingStop::ImportSave::ImportSave(const QObject* design)
    : m_previous(importSaved)
{
    importSaved = design;
}

DesignReadingStop::ImportSave::~ImportSave()
{
    importSaved = m_previous;
}

bool DesignReadingStop::isImportSave(const QObject* design)
{
    return design && design == importSaved;
}

bool DesignReadingStop::saveToBeGivenUp(const QObject* design)
{
    return isImportSave(design) && isRequested();
}

void DesignReadingStop::setCheck(const std::function<bool()>& check_function)
{
    check() = check_function;
}

bool DesignReadingStop::isRequested()
{
    // The reading asks at its steps: there the window of the long operation
    // it runs in lives on.
    Core::LongOperation::keepAlive();
    // The end, once requested, is heard on every road: the workbench sets it
    // the moment a termination signal arrives, whatever its stack holds.
    if (Core::ProgramEnd::isRequested())
        return true;
    const std::function<bool()>& asked = check();
    return asked && asked();
}

} // namespace TervalonCore
