#pragma once

#include "plunifyaddin_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QObject>

#include <memory>

class QAction;
class QWizard;

namespace Plugins {

struct Plunify_ParsersData;

// "Download Plunify Job": asks for a job id and a new design's identity and
// folder, downloads the job's results there with the Plunify client (the
// Quartus client script under quartus_sh) and makes a saved design of the
// files the client left in that folder, listed in the repositories. It
// parses no file format.
class PLUNIFYADDIN_EXPORT Plunify_Parsers : public QObject,
                                           public TervalonCore::Interfaces::IDesignParser,
                                           public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    explicit Plunify_Parsers(QObject* parent = nullptr);
    ~Plunify_Parsers() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   TervalonCore::DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;

    // The action that starts a download.
    QAction* downloadAction() const;
    // The wizard of the last download (null before the first one).
    QWizard* wizard() const;
    // The design the last download made (null when it made none).
    TervalonCore::Interfaces::IDesign* lastDesign() const;

private slots:
    void handle_actionDownloadJob();
    void updateDownloadJobDesignName(const QString& job_id);

private:
    void buildWizard(const TervalonCore::DesignIdParameters& identity);
    void download(TervalonCore::DesignIdParameters identity);

    std::unique_ptr<Plunify_ParsersData> d;
};

} // namespace Plugins
