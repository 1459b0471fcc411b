#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignparser.h>

#include <QWizardPage>

#include <memory>

namespace TervalonCore {

struct NewDesignWizardPageData;

// The wizard page on which the wizards that create a design ask for its
// identity and working folder. A set of fields chooses what the page shows;
// the wizards read the answers back as wizard fields named by fieldString().
// When the working folder exists and holds something, the page offers a
// policy for it, which updateParserOptionsWithExistingFolderHandlingPolicy()
// turns into parser option bits.
class TERVALONCORE_EXPORT NewDesignWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    enum Field {
        FieldNone = 0,
        FieldDesignVendor = 1,
        FieldDesignLibrary = 2,
        FieldDesignName = 4,
        FieldDesignVersion = 8,
        FieldCreateWorkingFolder = 16,
        FieldWorkingFolderPath = 32,
        FieldPopulateWorkingFolder = 64,
        FieldInputDesignFile = 128,
        FieldDatabaseName = 256,
        FieldDesignTypeName = 512,
        FieldBrowseRepository = 1024,
        FieldDesignVLNV = 1807,
        FieldsAllExceptInputFile = 1919,
        FieldsAll = 2047
    };
    Q_DECLARE_FLAGS(FieldFlags, Field)
    Q_FLAG(FieldFlags)

    using ParserOptions = Interfaces::IDesignParser::DesignParserOption;

    NewDesignWizardPage(FieldFlags fields, const QString& title, const QString& description,
        DesignIdParameters parameters, const QString& input_filter, QWidget* parent = nullptr);
    ~NewDesignWizardPage() override;

    // The wizard field name of a single field; empty for the others.
    static QString fieldString(Field field);

    bool isComplete() const override;
    void setIsComplete(bool complete);
    void setWorkingFolderPathTracksNameChanges(bool tracks);
    void setWorkingFolderPathFixed(bool fixed);
    void setWorkingFolderPath(const QString& path);
    void setDesignName(const QString& name);
    void refreshVLNV();
    // Takes a new record for another run of the wizard.
    void updateDesignIdParameters(DesignIdParameters parameters);

    // The existing-folder policy: "Automatic Merge" 0x1000, "Manual Merge"
    // 0x2000, "Use Directory As It Is" 0x0800, "Empty Directory First" 0x0400.
    void setExistingFolderHandlingFromParserOptionFlags(ParserOptions options);
    ParserOptions existingFolderHandlingOption() const;
    // The options with their existing-folder bits replaced by the page's policy
    // (use the folder as it is when the page shows no choice).
    ParserOptions updateParserOptionsWithExistingFolderHandlingPolicy(ParserOptions options) const;
    QString existingFolderHandlingText() const;

public slots:
    void handleBrowseWorkingFolder();
    void handleRefreshWorkingFolder();
    void updateWorkingFolderPath(const QString& design_name = QString());

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showOnlyRequestedFields();
    void registerFields();
    void checkWorkingFolder();

    std::unique_ptr<NewDesignWizardPageData> d;
};

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::NewDesignWizardPage::FieldFlags)
