#pragma once

#include "tervaloncore_global.h"

#include <QString>

#include <functional>

namespace TervalonCore {

// The design files being written at this moment, and the copies of unsaved
// changes being kept. A program asked to end while one is written does not
// give the write up halfway (that would lose the changes it writes): it ends
// once the write is finished, and with this it can say so at once instead of
// seeming not to hear, also for the writes its own ending makes. Used on any
// thread.
class TERVALONCORE_EXPORT DesignSavesUnderway
{
public:
    // Marks a write while it lives.
    class Scope
    {
    public:
        // The save of the design to its file.
        Scope(const QString& design_name, const QString& file_path);
        // The copy of the design's unsaved changes kept in copy_path.
        Scope(const QString& design_name, const QString& file_path, const QString& copy_path);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        void begin();

        QString m_entry;
    };

    // How the program tells its user, once for each write, that it ends only
    // after the write: for each write underway when the end is requested
    // (tellEnding), and for each write that begins after it, such as the
    // saves of the ending itself. The write is named as `The design "<name>"
    // (<file>) is being saved` or `The unsaved changes of design "<name>"
    // (<file>) are being kept in <copy>`. Called on any thread; none by
    // default.
    static void setEndingNotice(const std::function<void(const QString& write)>& notice);
    // Once the end is requested, on any thread: tells the writes underway.
    static void tellEnding();
};

} // namespace TervalonCore
