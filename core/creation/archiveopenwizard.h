#pragma once

#include "tervaloncore_global.h"
#include <archiving/archiveddesigndescriptor.h>

#include <QWizard>

#include <functional>
#include <memory>

namespace Ui {
class ArchiveOpenIdentificationPage;
}

namespace TervalonCore {

// The wizard that opens a design archive: where to extract it, what to do
// with a destination that exists and, for a design template, the identity
// of the new design; a second page shows the archive's listing. The kind of
// archive (normal, example, template) sets its title and fields.
class TERVALONCORE_EXPORT ArchiveOpenWizard : public QWizard
{
    Q_OBJECT

public:
    enum Outcome { Accepted, Cancelled, NotShown };

    ArchiveOpenWizard(ArchivedDesignDescriptor::ArchiveType kind, const QString& working_folder,
        const QString& listing, QWidget* parent = nullptr);
    ~ArchiveOpenWizard() override;

    static QString titleFor(ArchivedDesignDescriptor::ArchiveType kind);
    static QString descriptionFor(ArchivedDesignDescriptor::ArchiveType kind);

    ArchivedDesignDescriptor::ArchiveType kind() const { return m_kind; }
    // The template identity fields; empty values when the kind has none.
    void setIdentity(
        const QString& vendor, const QString& library, const QString& name, const QString& version);
    QString vendor() const;
    QString library() const;
    QString name() const;
    QString versionText() const;
    QString workingFolderPath() const;
    void setWorkingFolderPath(const QString& path);
    // The parser option bits (within 0x7C00) of the existing-folder choice:
    // 0 asks when the folder is not empty.
    int existingFolderPolicy() const;
    void setExistingFolderPolicy(int policy);
    QString listing() const;

    // Shows the wizard modally. A run without a screen, or from the command
    // line, shows nothing (NotShown), unless a test drives the wizard.
    Outcome run();
    // Tests: the wizard is handed to script in place of being shown; its
    // answer tells whether it was finished (true) or cancelled.
    static void setScript(std::function<bool(ArchiveOpenWizard*)> script);

private:
    void handleBrowse();
    void updateFields();

    ArchivedDesignDescriptor::ArchiveType m_kind;
    std::unique_ptr<Ui::ArchiveOpenIdentificationPage> m_ui;
};

} // namespace TervalonCore
