#include "designsavesunderway.h"

#include <QMutex>
#include <QMutexLocker>

namespace TervalonCore {

namespace {

QMutex& mutex()
{
    static QMutex instance;
    return instance;
}

QStringList& entries()
{
    static QStringList instance;
    return instance;
}

} // namespace

DesignSavesUnderway::Scope::Scope(const QString& design_name, const QString& file_path)
    : m_entry(QStringLiteral("The design \"%1\" (%2)").arg(design_name, file_path))
{
    QMutexLocker locked(&mutex());
    entries().append(m_entry);
}

DesignSavesUnderway::Scope::~Scope()
{
    QMutexLocker locked(&mutex());
    entries().removeOne(m_entry);
}

QStringList DesignSavesUnderway::underway()
{
    QMutexLocker locked(&mutex());
    return entries();
}

} // namespace TervalonCore
