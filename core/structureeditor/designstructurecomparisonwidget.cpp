#include "designstructurecomparisonwidget.h"

#include "ui_designstructurecomparisonwidget.h"

#include "structures/designstructure.h"
#include "structures/designstructuremanager.h"

#include <corvexacore/questions.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace TervalonCore {

struct DesignStructureComparisonWidgetData
{
    DesignStructure* baseline = nullptr;
    DesignStructure* comparison = nullptr;
    QString report;
    // Structures the opener fixed on a side; they stay the only choice there.
    QPointer<DesignStructure> fixedBaseline;
    QPointer<DesignStructure> fixedComparison;
};

namespace {

void fillFixedSide(QComboBox* combo, DesignStructure* structure)
{
    combo->clear();
    combo->addItem(structure->structureName());
    combo->setEnabled(false);
}

} // namespace

DesignStructureComparisonWidget::DesignStructureComparisonWidget(DesignStructure* baseline,
                                                                 DesignStructure* comparison, QWidget* parent)
    : QDialog(parent), ui(new Ui::DesignStructureComparisonWidget), d(new DesignStructureComparisonWidgetData)
{
    ui->setupUi(this);
    if (baseline) {
        d->baseline = baseline;
        d->fixedBaseline = baseline;
        fillFixedSide(ui->cmbDatabase1, baseline);
        ui->btnSwap->setEnabled(false);
    }
    if (comparison) {
        d->comparison = comparison;
        d->fixedComparison = comparison;
        fillFixedSide(ui->cmbDatabase2, comparison);
        ui->btnSwap->setEnabled(false);
    }
    connect(ui->btnCompare, &QPushButton::clicked, this, &DesignStructureComparisonWidget::handle_btnCompare_clicked);

    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_QuitOnClose, false);
}

DesignStructureComparisonWidget::~DesignStructureComparisonWidget()
{
    delete d;
    delete ui;
}

void DesignStructureComparisonWidget::showEvent(QShowEvent* event)
{
    refreshDatabaseLists();
    QDialog::showEvent(event);
}

void DesignStructureComparisonWidget::refreshDatabaseLists()
{
    const QStringList names = DesignStructureManager::instance()->designStructureNames();
    // A fixed side keeps its one structure, under its current name.
    if (d->fixedBaseline) {
        fillFixedSide(ui->cmbDatabase1, d->fixedBaseline);
    } else {
        ui->cmbDatabase1->clear();
        ui->cmbDatabase1->addItems(names);
    }
    if (d->fixedComparison) {
        fillFixedSide(ui->cmbDatabase2, d->fixedComparison);
    } else {
        ui->cmbDatabase2->clear();
        ui->cmbDatabase2->addItems(names);
    }
    ui->txtDiff->clear();
}

void DesignStructureComparisonWidget::on_btnSwap_clicked()
{
    const QString first = ui->cmbDatabase1->currentText();
    const QString second = ui->cmbDatabase2->currentText();
    ui->cmbDatabase1->setCurrentIndex(ui->cmbDatabase1->findText(second, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->cmbDatabase2->setCurrentIndex(ui->cmbDatabase2->findText(first, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->txtDiff->clear();
}

void DesignStructureComparisonWidget::handle_btnCompare_clicked()
{
    ui->txtDiff->clear();
    DesignStructureManager* registry = DesignStructureManager::instance();
    d->baseline = d->fixedBaseline ? d->fixedBaseline.data()
                                   : registry->designStructureWithName(ui->cmbDatabase1->currentText());
    d->comparison = d->fixedComparison ? d->fixedComparison.data()
                                       : registry->designStructureWithName(ui->cmbDatabase2->currentText());
    if (!d->baseline || !d->comparison) {
        Core::Questions::critical(nullptr, tr("Comparison Result"),
                                  tr("Your selection is invalid, please change it and try again."));
        return;
    }
    QString report;
    if (d->baseline->compare(*d->comparison, &report, false, QStringLiteral("<br>"))) {
        Core::Questions::information(nullptr, tr("Comparison Result"),
                                     tr("The selected design structures are identical."));
        return;
    }
    d->report = report;
    ui->txtDiff->append(report);
}

} // namespace TervalonCore
