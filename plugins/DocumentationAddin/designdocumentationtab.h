#pragma once

#include <interfaces/idesigntab.h>

#include <QMainWindow>

class QLabel;
class QPushButton;

namespace Core {
class CorvexaProcess;
}

namespace TervalonCore {
class DesignDiff;
}

namespace Plugins {

// The "Documentation" tab of the main design view: shows the design's
// Doxygen output (or a page saying there is none), a line telling its state,
// and the buttons that generate it, open its settings and open the last
// run's log and Doxyfile. Generation itself is in
// designdocumentationtab_generation.cpp.
class DesignDocumentationTab : public QMainWindow, public TervalonCore::Interfaces::IDesignTab
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTab)

public:
    explicit DesignDocumentationTab(QWidget* parent = nullptr);
    ~DesignDocumentationTab() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* tabWidget() override;
    QString tabText() const override;
    QString tabBefore() const override;
    void setDesign(TervalonCore::Interfaces::IDesign* design, bool force) override;
    TervalonCore::Interfaces::IDesign* design() const override;
    void refreshForDesignState(bool busy, bool read_only) override;
    void setDesignWidgetName(const QString& name) override;

    // The documentation folder the last binding computed; empty before.
    QString docsPath() const;
    bool generationSucceeded() const;
    Core::CorvexaProcess* process() const;

    // The Doxyfile and front page texts for the bound design.
    QString processTemplateDoxyFile(const QString& template_path);
    QString processTemplateDesignDocFile(const QString& template_path);

private slots:
    void on_btnSettings_clicked();
    void on_regenerate_clicked();
    void on_btnShowLog_clicked();
    void on_btnShowDoxyfile_clicked();
    void handle_designChanged(bool new_state, TervalonCore::DesignDiff* diff);
    void handle_designDestroyed();
    void processCompleted();
    void processStopped();
    void processStarted();
    void validate();

private:
    struct Data;

    void buildWidgets();
    void connectDesign(QObject* design_object);
    void showPage(const QString& file_path);
    void showNoDocumentationPage();
    void showState(const char* icon, const QString& text);
    void openRunFile(const QString& file_name);
    bool prepareRun(TervalonCore::Interfaces::IDesign* design);
    bool writeGeneratedFile(const QString& path, const QString& text, const char* failure);
    void startDoxygen(TervalonCore::Interfaces::IDesign* design);
    void recordGeneratedFiles();
    void releaseBusyMark();
    TervalonCore::Interfaces::IDesign* runDesign() const;

    Data* d;
};

} // namespace Plugins
