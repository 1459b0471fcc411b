#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// The design files being written at this moment. A program asked to end
// while one is written does not give the save up halfway (that would lose
// the changes it writes): it ends once the save is finished, and with this
// it can say so at once instead of seeming not to hear. Read on any thread.
class TERVALONCORE_EXPORT DesignSavesUnderway
{
public:
    // Marks the save of the design to its file while it lives.
    class Scope
    {
    public:
        Scope(const QString& design_name, const QString& file_path);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QString m_entry;
    };

    // Each save underway as the words `The design "<name>" (<file>)`.
    static QStringList underway();
};

} // namespace TervalonCore
