#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignparser.h>

#include <QList>
#include <QWizardPage>

#include <memory>

namespace TervalonCore {

struct NewDesignWizardPageData;

// The wizard page on which the wizards that create or import a design ask for
// its identity and working folder. A set of fields chooses what the page shows;
// the wizards read the answers back as wizard fields named by fieldString().
// The working folder is proposed below the active repository path of the
// design's structure and checked on every recomputation: its colour, tool tip
// and the page's completeness tell what will happen to it. When it exists and
// holds something, the page offers a policy for it, which
// updateParserOptionsWithExistingFolderHandlingPolicy() turns into parser
// option bits.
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

    // The wizard field name of a single field; empty for the others (the
    // populate choice is read as the field with the empty name).
    static QString fieldString(Field field);

    // Also false while the vendor field is shown empty.
    bool isComplete() const override;
    // Finish refuses a design that exists: a design file where the new one
    // would be written, or an open design of the same identity.
    bool validatePage() override;
    void setIsComplete(bool complete);
    void setWorkingFolderPathTracksNameChanges(bool tracks);
    // A fixed path is the wizard's own (the source folder of a design made
    // from a folder): it is checked but never replaced, and no policy is
    // offered for it.
    void setWorkingFolderPathFixed(bool fixed);
    // Puts the text into the path edit; it is checked at the next recomputation.
    void setWorkingFolderPath(const QString& path);
    void setDesignName(const QString& name);
    // Fills the identity editors from the record, with defaults.
    void refreshVLNV();
    bool isInputFileValid() const;
    // Prepares the page for another run of its wizard.
    void updateDesignIdParameters(DesignIdParameters parameters);

    // The existing-folder policy: "Automatic Merge" 0x1000, "Manual Merge"
    // 0x2000, "Use Directory As Is" 0x0800, "Empty Directory First" 0x0400.
    void setExistingFolderHandlingFromParserOptionFlags(ParserOptions options);
    // The bit of the chosen policy; "use as is" (0x0800) whenever no policy
    // row is shown for the path in the edit.
    ParserOptions existingFolderHandlingOption() const;
    // The options with their existing-folder bits (mask 0x7C00) replaced by
    // existingFolderHandlingOption().
    ParserOptions updateParserOptionsWithExistingFolderHandlingPolicy(ParserOptions options) const;

public slots:
    // Selecting a design of the repositories takes its identity over.
    void handleSelectedRepoItemChanged(QList<QObject*> selected_objects);
    void handleRepository();
    void hideRepository();
    // A folder browsed to, or typed, is checked at once and kept until the
    // next run of the wizard.
    void handleBrowseWorkingFolder();
    void handleRefreshWorkingFolder();
    void handleBrowseInputFile();
    void updateDesignName(const QString& input_file = QString());
    // Proposes and checks the working folder for the name (the name editor's
    // text when empty).
    void updateWorkingFolderPath(const QString& design_name = QString());
    void handleResolutionSelectionChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool hasFolderPolicy() const;
    QString proposedBasePath() const;
    void setPathState(const QString& colour, const QString& tool_tip);
    void setIdentityEditorsEnabled(bool enabled);
    void offerPolicies(const QString& path);
    void showExistingDesign(const QString& path);
    void makeRoomForNotice();
    void openExistingDesign(const QString& design_file);
    void chooseAnotherName();
    void registerFields();
    void handleNameChanged(const QString& name);
    void handleWorkingFolderPathEdited(const QString& text);
    bool vendorMissing() const;
    void handleVendorChanged();
    QString existingDesignMessage() const;

    std::unique_ptr<NewDesignWizardPageData> d;
};

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::NewDesignWizardPage::FieldFlags)
