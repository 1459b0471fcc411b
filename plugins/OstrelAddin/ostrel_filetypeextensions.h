#pragma once

#include <interfaces/idesignviewextensions.h>

#include <QObject>
#include <QStringList>

namespace OstrelAddin {

class BraskFcfGenerator;

// "Create FCF" on the programming files and "Open FCF" on the text files of
// firmware designs, in the main design view. The generator window they open
// works for the design of the clicked file: what it writes is added to that
// design as generated items, with the target it was written for.
class Ostrel_FileTypeExtensions : public QObject, public TervalonCore::Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    explicit Ostrel_FileTypeExtensions(QObject* parent = nullptr);
    ~Ostrel_FileTypeExtensions() override;

    QList<QAction*> contextMenuActions(CoreGui::TreeFileItem* item, const QString& designWidgetName) override;
    void refreshForDesignState(bool busy, bool readOnly) override;

    // The open generator window, or null.
    BraskFcfGenerator* generator() const;

public slots:
    void handleActionCreateFCF();
    void handleActionOpenFCF();
    void handleNewFilesCreated(const QStringList& files);

private:
    QAction* action(QAction** slot, const QString& text, void (Ostrel_FileTypeExtensions::*handler)());
    TervalonCore::Interfaces::IDesign* prepareWindow();

    struct Data;
    Data* d;
};

} // namespace OstrelAddin
