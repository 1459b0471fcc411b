#pragma once

#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>

#include <QDebug>
#include <QString>

namespace TervalonCore {

// The file an editor shows; empty without an editor or a document.
inline QString documentFileName(Interfaces::IEditor* editor)
{
    Interfaces::IDocument* document = editor ? editor->document() : nullptr;
    return document ? document->fileName() : QString();
}

// Gives a failure's message to the caller that asked for it, and to the
// program's output: as a warning, or as a debug line when warning is false.
inline void reportEditorFailure(QString* error_msg, const QString& message, bool warning = true)
{
    if (error_msg)
        *error_msg = message;
    if (warning)
        qWarning().noquote() << message;
    else
        qDebug().noquote() << message;
}

} // namespace TervalonCore
