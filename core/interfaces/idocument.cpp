#include "idocument.h"

#include <QFileInfo>
#include <QMetaObject>

namespace TervalonCore {
namespace Interfaces {

const char* const IDocument::PromptSaveAs = "trv.def.promptSaveAs";

IDocument::~IDocument() = default;

bool IDocument::isFileReadOnly() const
{
    if (m_readOnlyOverwrite)
        return true;
    const QString name = fileName();
    if (name.isEmpty())
        return true;
    const QFileInfo info(name);
    return !info.exists() || !info.isWritable();
}

void IDocument::setReadOnlyOverwrite(bool read_only, const QString& message)
{
    if (read_only == m_readOnlyOverwrite)
        return;
    m_readOnlyOverwrite = read_only;
    m_readOnlyOverwriteMessage = read_only ? message : QString();
    // The signal is the implementing object's; reach it by its signature.
    QMetaObject::invokeMethod(objectBase(), "readOnlyStateChanged", Qt::DirectConnection,
                              Q_ARG(bool, m_readOnlyOverwrite), Q_ARG(QString, m_readOnlyOverwriteMessage));
}

} // namespace Interfaces
} // namespace TervalonCore
