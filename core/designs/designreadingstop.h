#pragma once

#include "tervaloncore_global.h"

#include <functional>

class QObject;

namespace TervalonCore {

// Whether the design file or vendor input being read is to be given up
// because the program was asked to end (a termination signal) while it reads
// a large one. The design is not open yet: giving it up loses nothing and
// leaves its file as it was, and the program ends at once instead of when the
// reading is done. The end requested (Core::ProgramEnd) is heard in either
// program; a program may say how to tell earlier still (the shell: a signal
// that arrived), once, before anything is read. The reading asks at its
// steps, on any thread; on the main thread each ask is a step of the long
// operation under way as well.
class TERVALONCORE_EXPORT DesignReadingStop
{
public:
    static void setCheck(const std::function<bool()>& check);
    static bool isRequested();

    // While it lives, the saves of design are the last step of the import
    // that made it: its first save, before the import has handed the design
    // to anyone. The end requested gives such a save up between two steps,
    // before the new file takes its place, so that nothing is written and
    // the import is given up with the rest; its input is still there to be
    // imported again. On the main thread.
    class TERVALONCORE_EXPORT ImportSave
    {
    public:
        explicit ImportSave(const QObject* design);
        ~ImportSave();
        ImportSave(const ImportSave&) = delete;
        ImportSave& operator=(const ImportSave&) = delete;

    private:
        const QObject* m_previous;
    };
    // Whether the save of design under way now is an import's, and whether
    // it is to be given up.
    static bool isImportSave(const QObject* design);
    static bool saveToBeGivenUp(const QObject* design);
};

} // namespace TervalonCore
