#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>

#include <QByteArray>
#include <QString>

namespace TervalonCore {
namespace Interfaces {

// The file-backed document an editor shows. The read-only overwrite lets the
// system make a document read-only whatever the file's permissions, with a
// reason the editor can show.
class TERVALONCORE_EXPORT IDocument : virtual public Core::Interfaces::IObjectBase
{
public:
    // The pseudo file name that makes save() ask the user for a path.
    static const char* const PromptSaveAs;

    ~IDocument() override;

    // An empty file name saves to the current file when it exists (else asks
    // for a path); PromptSaveAs always asks; any other name saves there and
    // the document then belongs to that file.
    virtual bool save(QString* error_msg, const QString& file_name, bool flag) = 0;
    virtual QString fileName() const = 0;
    virtual QString mimeType() const = 0;
    // True with the overwrite set, without a file name, or when the file is
    // not writable (a missing file is not writable).
    virtual bool isFileReadOnly() const;
    virtual QByteArray editorData() const = 0;
    // The workbench moved the document's file to new_path (a rename of a
    // design file): the document belongs to that file from now on, with its
    // unsaved changes kept. False when the document cannot follow; the host
    // then opens the moved file anew when nothing is unsaved.
    virtual bool followRename(const QString& new_path)
    {
        Q_UNUSED(new_path)
        return false;
    }

    // Implemented as Qt signals and a slot by the implementing object.
    virtual void fileNameChanged(const QString& new_name) = 0;
    virtual void readOnlyStateChanged(bool read_only, const QString& message) = 0;
    virtual void refreshReadOnlyState() = 0;

    bool readOnlyOverwrite() const { return m_readOnlyOverwrite; }
    QString readOnlyOverwriteMessage() const { return m_readOnlyOverwriteMessage; }
    // A call that does not change the flag changes nothing, not even the message.
    void setReadOnlyOverwrite(bool read_only, const QString& message = QString());

private:
    bool m_readOnlyOverwrite = false;
    QString m_readOnlyOverwriteMessage;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDocument, "com.Core.Interfaces.IDocument/1.0")
