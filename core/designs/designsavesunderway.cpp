/*
 * Keeps a process-wide list of writes, which a Scope joins when built and leaves when destroyed.
 * One mutex guards the list and the notice, and a write is told either as it begins or by
 * tellEnding(), whichever comes first after the end is requested.
 */
#include "designsavesunderway.h"

#include <corvexacore/programend.h>

#include <QMutex>
#include <QList>
#include <QMutexLocker>

namespace TervalonCore {

namespace {

struct Write
{
    QString entry;
    bool told = false;
};

struct Writes
{
    QMutex mutex;
    QList<Write> underway;
    std::function<void(const QString&)> notice;
};

Writes& writes()
{
    static Writes instance;
    return instance;
}

// Under the mutex, so that a write is told once although the end may be
// requested on another thread as it begins.
void tell(Writes& all, Write* write)
{
    // Without a notice the write stays untold, so a later tellEnding() can still tell it.
    if (write->told || !all.notice)
        return;
    write->told = true;
    // Runs with the mutex held, which is not recursive: the notice must not begin or end a Scope.
    all.notice(write->entry);
}

} // namespace

DesignSavesUnderway::Scope::Scope(const QString& design_name, const QString& file_path)
    : m_entry(QStringLiteral("The design \"%1\" (%2) is being saved").arg(design_name, file_path))
{
    begin();
}

DesignSavesUnderway::Scope::Scope(const QString& design_name, const QString& file_path, const QString& copy_path)
    : m_entry(QStringLiteral("The unsaved changes of design \"%1\" (%2) are being kept in %3")
                  .arg(design_name, file_path, copy_path))
{
    begin();
}

void DesignSavesUnderway::Scope::begin()
{
    Writes& all = writes();
    QMutexLocker locked(&all.mutex);
    all.underway.append({m_entry, false});
    if (Core::ProgramEnd::isRequested())
        tell(all, &all.underway.last());
}

DesignSavesUnderway::Scope::~Scope()
{
    Writes& all = writes();
    QMutexLocker locked(&all.mutex);
    // Two overlapping saves of one design have equal texts; the break takes out one, leaving the
    // other listed.
    for (qsizetype i = all.underway.size() - 1; i >= 0; --i) {
        if (all.underway.at(i).entry == m_entry) {
            all.underway.removeAt(i);
            break;
        }
    }
}

void DesignSavesUnderway::setEndingNotice(const std::function<void(const QString&)>& notice)
{
    Writes& all = writes();
    QMutexLocker locked(&all.mutex);
    all.notice = notice;
}

void DesignSavesUnderway::tellEnding()
{
    Writes& all = writes();
    QMutexLocker locked(&all.mutex);
    for (Write& write : all.underway)
        tell(all, &write);
}

} // namespace TervalonCore
