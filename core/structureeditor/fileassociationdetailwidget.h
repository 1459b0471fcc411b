#pragma once

#include "tervaloncore_global.h"

#include <interfaces/ifileassociationdetails.h>

#include <QDialog>
#include <QStringList>

namespace Ui {
class FileAssociationDetailWidget;
}

namespace TervalonCore {

class FileAssociation;
struct FileAssociationDetailWidgetData;

// Shows one file association: what its mime type says (read-only) and what
// the structure says of it (node, category, flags). It never writes into the
// association: it reports changes and the caller stores the values. Views
// below the structure editor create it through IFileAssociationDetails.
class TERVALONCORE_EXPORT FileAssociationDetailWidget : public QDialog, public Interfaces::IFileAssociationDetails
{
    Q_OBJECT

public:
    explicit FileAssociationDetailWidget(FileAssociation* association = nullptr, QDialog* parent = nullptr);
    ~FileAssociationDetailWidget() override;

    QDialog* dialog() override { return this; }

    // Enables OK exactly when there is a mime type name.
    void validate();
    void setReadOnly(bool read_only) override;
    bool readOnly() const;
    void toggleButtonBox(bool visible);
    void setAvailableCategories(const QStringList& categories) override;
    void setAvailableNodes(const QStringList& nodes) override;

    QString designNode() const override;
    QString description() const override;
    QString extension() const override;
    QString category() const override;
    void setDesignNode(const QString& text);
    void setDescription(const QString& text);
    void setExtension(const QString& text) override;
    void setCategory(const QString& text);

    bool versionSpecific() const override;
    bool partOfDocs() const override;
    bool diffFileContents() const override;
    bool generatedFile() const;
    bool supportedTopLevelFile() const;
    void setVersionSpecific(bool value);
    void setPartOfDocs(bool value);
    void setDiffFileContents(bool value);
    void setGeneratedFile(bool value);
    void setSupportedTopLevelFile(bool value);
    void setSupportedTopLevelFileOptionEnabled(bool enabled);

public slots:
    // Shows the association (the current one again without argument).
    void updateFromAssociation(TervalonCore::FileAssociation* association = nullptr);
    void handleCategoryEdited();

signals:
    // rebuild_structure: the category changed.
    void detailsChanged(bool rebuild_structure = false);

private slots:
    void on_txtGlobPatterns_editingFinished();
    void on_txtDescription_editingFinished();
    void on_txtDesignNode_textEdited(const QString& text);
    void on_btnDesignNodes_clicked();
    void on_btnCategories_clicked();
    void on_chkVersionSpecific_stateChanged(int state);
    void on_chkPartOfDocs_stateChanged(int state);
    void on_chkGeneratedFile_stateChanged(int state);
    void on_chkDiffFileContents_stateChanged(int state);
    void on_chkSupportedTopLevelType_toggled(bool checked);

private:
    Ui::FileAssociationDetailWidget* ui;
    FileAssociationDetailWidgetData* d;
};

} // namespace TervalonCore
