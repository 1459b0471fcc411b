#include "loggerconfigwidget.h"
#include "ui_loggerconfigwidget.h"

#include <logging/abstractloggerengine.h>
#include <logging/logger.h>

namespace CoreGui {
namespace {

using Logging::Logger;

struct LevelChoice
{
    const char* text;
    int levels;
};

const LevelChoice kLevels[] = {
    { QT_TRANSLATE_NOOP("CoreGui::LoggerConfigWidget", "All messages"), Logger::AllLogLevels },
    { QT_TRANSLATE_NOOP("CoreGui::LoggerConfigWidget", "All but debug and trace"),
      Logger::Info | Logger::Warning | Logger::Error | Logger::Fatal },
    { QT_TRANSLATE_NOOP("CoreGui::LoggerConfigWidget", "Warnings and errors"),
      Logger::Warning | Logger::Error | Logger::Fatal },
    { QT_TRANSLATE_NOOP("CoreGui::LoggerConfigWidget", "Errors only"), Logger::Error | Logger::Fatal },
};

} // namespace

LoggerConfigWidget::LoggerConfigWidget(bool applyButtonVisible, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::LoggerConfigWidget)
{
    m_ui->setupUi(this);
    for (const LevelChoice& choice : kLevels)
        m_ui->comboLogLevel->addItem(tr(choice.text), choice.levels);
    m_ui->btnApply->setVisible(applyButtonVisible);
    connect(m_ui->btnApply, &QPushButton::clicked, this, &LoggerConfigWidget::configPageApply);
}

LoggerConfigWidget::~LoggerConfigWidget()
{
    delete m_ui;
}

Core::CorvexaCategory LoggerConfigWidget::configPageCategory() const
{
    const Core::CorvexaCategory own = IConfigPage::configPageCategory();
    return own.isEmpty() ? Core::CorvexaCategory(tr("General")) : own;
}

QString LoggerConfigWidget::configPageTitle() const
{
    return tr("Logging");
}

void LoggerConfigWidget::configPageInitialize()
{
    Logger* logger = Logger::instance();
    const int level = int(logger->globalLogLevel());
    const int index = m_ui->comboLogLevel->findData(level);
    m_ui->comboLogLevel->setCurrentIndex(index >= 0 ? index : 0);

    const QStringList names = logger->attachedLoggerEngineNames();
    m_ui->tableEngines->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row) {
        Logging::AbstractLoggerEngine* engine = logger->loggerEngineReference(names.at(row));
        auto* name = new QTableWidgetItem(names.at(row));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(engine && engine->isActive() ? Qt::Checked : Qt::Unchecked);
        m_ui->tableEngines->setItem(row, 0, name);
        m_ui->tableEngines->setItem(row, 1, new QTableWidgetItem(engine ? engine->description() : QString()));
        m_ui->tableEngines->setItem(row, 2, new QTableWidgetItem(engine ? engine->status() : QString()));
    }
    m_ui->tableEngines->resizeColumnsToContents();
}

void LoggerConfigWidget::configPageApply()
{
    Logger* logger = Logger::instance();
    logger->setGlobalLogLevel(Logger::MessageTypeFlags(m_ui->comboLogLevel->currentData().toInt()));
    for (int row = 0; row < m_ui->tableEngines->rowCount(); ++row) {
        const QTableWidgetItem* item = m_ui->tableEngines->item(row, 0);
        if (Logging::AbstractLoggerEngine* engine = logger->loggerEngineReference(item->text()))
            engine->setActive(item->checkState() == Qt::Checked);
    }
}

} // namespace CoreGui
