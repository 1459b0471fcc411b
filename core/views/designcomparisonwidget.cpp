#include "designcomparisonwidget.h"

#include <versioning/designdiff.h>
#include <versioning/difftool.h>
#include "ui_designcomparisonwidget.h"

#include <interfaces/idesign.h>
#include <interfaces/designmanagersignals.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace TervalonCore {

namespace {

const char kResultTitle[] = "Comparison Result";

// A design fixed by the caller, watched so that a design closed or deleted
// meanwhile is never compared.
struct FixedDesign
{
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> object;
    bool wasOpen = false;

    void set(Interfaces::IDesign* fixed)
    {
        design = fixed;
        object = fixed ? fixed->objectBase() : nullptr;
        wasOpen = isOpen();
    }
    bool given() const { return design != nullptr; }
    bool isOpen() const
    {
        if (!object)
            return false;
        Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
        for (const QString& id : manager->openDesignIds())
            if (manager->design(id) == design)
                return true;
        return false;
    }
    Interfaces::IDesign* current() const
    {
        if (!object || (wasOpen && !isOpen()))
            return nullptr;
        return design;
    }
};

} // namespace

struct DesignComparisonWidget::Data
{
    DesignDiff* diff = nullptr;
    FixedDesign design1;
    FixedDesign design2;
};

DesignComparisonWidget::DesignComparisonWidget(Interfaces::IDesign* baseline, Interfaces::IDesign* compared,
                                               QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DesignComparisonWidget)
    , d(new Data)
{
    ui->setupUi(this);
    ui->btnFileDiffs->setEnabled(false);
    refreshDesignLists();
    if (baseline) {
        d->design1.set(baseline);
        ui->cmbDesign1->clear();
        ui->cmbDesign1->addItem(baseline->designId(QStringLiteral(".")));
        ui->cmbDesign1->setEnabled(false);
        ui->btnSwap->setEnabled(false);
    }
    if (compared) {
        d->design2.set(compared);
        ui->cmbDesign2->clear();
        ui->cmbDesign2->addItem(compared->designId(QStringLiteral(".")));
        ui->cmbDesign2->setEnabled(false);
        ui->btnSwap->setEnabled(false);
    }
    connect(Interfaces::DesignManagerSignals::instance(), &Interfaces::DesignManagerSignals::designCountChanged, this,
            &DesignComparisonWidget::refreshDesignLists);
    connect(ui->btnCompare, &QPushButton::clicked, this, &DesignComparisonWidget::handle_btnCompare_clicked);
    connect(ui->btnFileDiffs, &QPushButton::clicked, this, &DesignComparisonWidget::showFileDiffs);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    setAttribute(Qt::WA_QuitOnClose, false);
}

DesignComparisonWidget::~DesignComparisonWidget()
{
    delete d->diff;
    delete d;
    delete ui;
}

void DesignComparisonWidget::setDesign1Alias(const QString& alias)
{
    if (!d->design1.given() || alias.isEmpty())
        return;
    ui->cmbDesign1->clear();
    ui->cmbDesign1->addItem(alias);
}

void DesignComparisonWidget::setDesign2Alias(const QString& alias)
{
    if (!d->design2.given() || alias.isEmpty())
        return;
    ui->cmbDesign2->clear();
    ui->cmbDesign2->addItem(alias);
}

const DesignDiff* DesignComparisonWidget::currentDiff() const
{
    return d->diff;
}

void DesignComparisonWidget::refreshDesignLists()
{
    const QStringList ids = Interfaces::IDesignManager::instance()->openDesignIds();
    for (QComboBox* combo : {ui->cmbDesign1, ui->cmbDesign2}) {
        combo->clear();
        combo->addItems(ids);
    }
}

void DesignComparisonWidget::on_btnSwap_clicked()
{
    const QString first = ui->cmbDesign1->currentText();
    const QString second = ui->cmbDesign2->currentText();
    ui->cmbDesign1->setCurrentIndex(ui->cmbDesign1->findText(second, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->cmbDesign2->setCurrentIndex(ui->cmbDesign2->findText(first, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->txtDiff->clear();
}

void DesignComparisonWidget::handle_btnCompare_clicked()
{
    ui->txtDiff->clear();
    ui->btnFileDiffs->setEnabled(false);
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    Interfaces::IDesign* baseline
        = d->design1.given() ? d->design1.current() : manager->design(ui->cmbDesign1->currentText());
    Interfaces::IDesign* compared
        = d->design2.given() ? d->design2.current() : manager->design(ui->cmbDesign2->currentText());
    if (!baseline || !compared) {
        Core::Question question;
        question.title = tr(kResultTitle);
        question.text = tr("Your selection is invalid, please change it and try again.");
        Core::Questions::ask(question);
        return;
    }
    delete d->diff;
    d->diff = new DesignDiff(compared, baseline, AllDesignItems, true, true);
    if (d->diff->isIdentical()) {
        Core::Questions::information(nullptr, tr(kResultTitle), tr("The selected designs are identical."));
        return;
    }
    ui->txtDiff->append(d->diff->toRichString());
    ui->btnFileDiffs->setEnabled(!d->diff->changedFilePaths().isEmpty());
}

bool DesignComparisonWidget::isIdentical()
{
    if (!d->diff)
        handle_btnCompare_clicked();
    return d->diff && d->diff->isValid() && d->diff->isIdentical();
}

void DesignComparisonWidget::showFileDiffs()
{
    if (!d->diff)
        return;
    const QMap<QString, QString> changed = d->diff->changedFilePaths();
    // Every changed file is offered; files that share a name show their folder.
    QMap<QString, QStringList> by_name;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const QString path = Core::FileUtils::toNativeSeparators(QDir::cleanPath(it.key()));
        by_name[QFileInfo(path).fileName()].append(path);
    }
    QMap<QString, QString> choices;
    for (auto it = by_name.cbegin(); it != by_name.cend(); ++it) {
        for (const QString& path : it.value()) {
            const QString label = it.value().size() == 1
                ? it.key()
                : it.key() + QStringLiteral(" (") + Core::FileUtils::toNativeSeparators(QFileInfo(path).path())
                    + QLatin1Char(')');
            choices.insert(label, path);
        }
    }
    if (choices.isEmpty())
        return;
    bool ok = false;
    const QString chosen = Core::Questions::getItem(nullptr, tr("Diff/Merge Changed Files"), tr("Changed Files:"),
                                                    choices.keys(), 0, false, &ok);
    if (!ok || !choices.contains(chosen))
        return;
    const QString first = choices.value(chosen);
    QString second;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        if (Core::FileUtils::toNativeSeparators(QDir::cleanPath(it.key())) == first)
            second = it.value();
    DiffTool::open(first, second);
}

} // namespace TervalonCore
