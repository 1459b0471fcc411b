#include "archiveopenwizard.h"

#include "ui_archiveopenidentificationpage.h"
#include "ui_archiveopenreviewpage.h"

#include <corvexacore/questions.h>
#include <interfaces/idesignparser.h>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace TervalonCore {

namespace {

std::function<bool(ArchiveOpenWizard*)>& wizardScript()
{
    static std::function<bool(ArchiveOpenWizard*)> script;
    return script;
}

// The existing-folder choices with their parser option bits.
struct FolderChoice
{
    const char* text;
    int bits;
};
const FolderChoice kFolderChoices[] = { { QT_TRANSLATE_NOOP("ArchiveOpenWizard", "Ask Me"), 0 },
    { QT_TRANSLATE_NOOP("ArchiveOpenWizard", "Empty Directory First"),
        Interfaces::IDesignParser::EmptyDirectoryFirst },
    { QT_TRANSLATE_NOOP("ArchiveOpenWizard", "Use Directory As It Is"),
        Interfaces::IDesignParser::UseDirectoryAsItIs },
    { QT_TRANSLATE_NOOP("ArchiveOpenWizard", "Automatic Merge"),
        Interfaces::IDesignParser::AutomaticMerge },
    { QT_TRANSLATE_NOOP("ArchiveOpenWizard", "Manual Merge"),
        Interfaces::IDesignParser::ManualMerge } };

// The identification page: a template's new design needs its whole identity
// before the wizard goes on, as a design made by the new-design wizard does.
class ArchiveIdentificationPage : public QWizardPage
{
public:
    using QWizardPage::QWizardPage;

    bool isComplete() const override
    {
        for (const QLineEdit* edit : required) {
            if (edit->text().trimmed().isEmpty())
                return false;
        }
        return true;
    }

    void announceCompleteness() { emit completeChanged(); }

    QList<QLineEdit*> required;
};

} // namespace

ArchiveOpenWizard::ArchiveOpenWizard(ArchivedDesignDescriptor::ArchiveType kind,
    const QString& working_folder, const QString& listing, QWidget* parent)
    : QWizard(parent)
    , m_kind(kind)
    , m_ui(std::make_unique<Ui::ArchiveOpenIdentificationPage>())
{
    setWindowTitle(titleFor(kind));
    setModal(true);
    auto* identification = new ArchiveIdentificationPage(this);
    m_ui->setupUi(identification);
    identification->setSubTitle(descriptionFor(kind));
    if (kind == ArchivedDesignDescriptor::ArchiveTemplate) {
        identification->required = {m_ui->vendorEdit, m_ui->libraryEdit, m_ui->nameEdit, m_ui->versionEdit};
        const QStringList hints{tr("Vendor name can't be empty"), tr("Library name can't be empty"),
                                tr("Name can't be empty"), tr("Version can't be empty (major.minor)")};
        for (int i = 0; i < hints.size(); ++i) {
            QLineEdit* edit = identification->required.at(i);
            edit->setPlaceholderText(hints.at(i));
            connect(edit, &QLineEdit::textChanged, identification,
                    &ArchiveIdentificationPage::announceCompleteness);
        }
    }
    for (const FolderChoice& policy : kFolderChoices)
        m_ui->existingFolderCombo->addItem(tr(policy.text), policy.bits);
    m_ui->workingFolderEdit->setText(working_folder);
    connect(m_ui->browseButton, &QToolButton::clicked, this, &ArchiveOpenWizard::handleBrowse);
    addPage(identification);

    auto* review = new QWizardPage(this);
    Ui::ArchiveOpenReviewPage reviewUi;
    reviewUi.setupUi(review);
    reviewUi.listingText->setPlainText(listing);
    addPage(review);
    updateFields();
}

ArchiveOpenWizard::~ArchiveOpenWizard() = default;

QString ArchiveOpenWizard::titleFor(ArchivedDesignDescriptor::ArchiveType kind)
{
    switch (kind) {
    case ArchivedDesignDescriptor::ArchiveExample:
        return tr("Open Design Example");
    case ArchivedDesignDescriptor::ArchiveTemplate:
        return tr("Create Design From Template");
    default:
        return tr("Open Archived Design");
    }
}

QString ArchiveOpenWizard::descriptionFor(ArchivedDesignDescriptor::ArchiveType kind)
{
    switch (kind) {
    case ArchivedDesignDescriptor::ArchiveExample:
        return tr("This wizard allows you to extract an example design to the target directory you "
                  "choose and then "
                  "open it.");
    case ArchivedDesignDescriptor::ArchiveTemplate:
        return tr("This wizard allows you to create a new design from an existing template.");
    default:
        return tr("This wizard allows you to extract and open an archived design.");
    }
}

// Only a template gives the new design an identity.
void ArchiveOpenWizard::updateFields()
{
    const bool identity = m_kind == ArchivedDesignDescriptor::ArchiveTemplate;
    for (QWidget* widget :
        { static_cast<QWidget*>(m_ui->vendorLabel), static_cast<QWidget*>(m_ui->vendorEdit),
            static_cast<QWidget*>(m_ui->libraryLabel), static_cast<QWidget*>(m_ui->libraryEdit),
            static_cast<QWidget*>(m_ui->nameLabel), static_cast<QWidget*>(m_ui->nameEdit),
            static_cast<QWidget*>(m_ui->versionLabel), static_cast<QWidget*>(m_ui->versionEdit) })
        widget->setVisible(identity);
}

void ArchiveOpenWizard::handleBrowse()
{
    const QString folder = Core::Questions::getExistingDirectory(
        this, tr("Please select the folder to extract the design to:"), workingFolderPath());
    if (!folder.isEmpty())
        setWorkingFolderPath(folder);
}

void ArchiveOpenWizard::setIdentity(
    const QString& vendor, const QString& library, const QString& name, const QString& version)
{
    m_ui->vendorEdit->setText(vendor);
    m_ui->libraryEdit->setText(library);
    m_ui->nameEdit->setText(name);
    m_ui->versionEdit->setText(version);
}

QString ArchiveOpenWizard::vendor() const
{
    return m_kind == ArchivedDesignDescriptor::ArchiveTemplate ? m_ui->vendorEdit->text().trimmed()
                                                               : QString();
}

QString ArchiveOpenWizard::library() const
{
    return m_kind == ArchivedDesignDescriptor::ArchiveTemplate ? m_ui->libraryEdit->text().trimmed()
                                                               : QString();
}

QString ArchiveOpenWizard::name() const
{
    return m_kind == ArchivedDesignDescriptor::ArchiveTemplate ? m_ui->nameEdit->text().trimmed() : QString();
}

QString ArchiveOpenWizard::versionText() const
{
    return m_kind == ArchivedDesignDescriptor::ArchiveTemplate ? m_ui->versionEdit->text().trimmed()
                                                               : QString();
}

QString ArchiveOpenWizard::workingFolderPath() const
{
    return m_ui->workingFolderEdit->text().trimmed();
}

void ArchiveOpenWizard::setWorkingFolderPath(const QString& path)
{
    m_ui->workingFolderEdit->setText(path);
}

int ArchiveOpenWizard::existingFolderPolicy() const
{
    return m_ui->existingFolderCombo->currentData().toInt();
}

void ArchiveOpenWizard::setExistingFolderPolicy(int policy)
{
    const int index = m_ui->existingFolderCombo->findData(policy);
    if (index >= 0)
        m_ui->existingFolderCombo->setCurrentIndex(index);
}

QString ArchiveOpenWizard::listing() const
{
    const auto* text = findChild<QPlainTextEdit*>(QStringLiteral("listingText"));
    return text ? text->toPlainText() : QString();
}

ArchiveOpenWizard::Outcome ArchiveOpenWizard::run()
{
    if (wizardScript())
        return wizardScript()(this) ? Accepted : Cancelled;
    if (Core::Questions::isCommandLine() || Core::Questions::isHeadless())
        return NotShown;
    return exec() == QDialog::Accepted ? Accepted : Cancelled;
}

void ArchiveOpenWizard::setScript(std::function<bool(ArchiveOpenWizard*)> script)
{
    wizardScript() = std::move(script);
}

} // namespace TervalonCore
