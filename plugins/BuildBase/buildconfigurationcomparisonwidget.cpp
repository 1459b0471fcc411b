#include "buildconfigurationcomparisonwidget.h"

#include "buildmanagerlink.h"
#include "ui_buildconfigurationcomparisonwidget.h"

#include <builds/buildconfiguration.h>
#include <builds/buildconfigurationdiffinfo.h>
#include <interfaces/idesign.h>

#include <QScreen>
#include <QSignalBlocker>

using namespace TervalonCore;

namespace BuildBase {

BuildConfigurationComparisonWidget::BuildConfigurationComparisonWidget(Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , m_design(design)
    , m_ui(new Ui::BuildConfigurationComparisonWidget)
{
    m_ui->setupUi(this);
    // The by-name slots take the selected text; the combo boxes announce
    // it through currentTextChanged.
    connect(m_ui->cmbConfiguration1, &QComboBox::currentTextChanged, this,
            &BuildConfigurationComparisonWidget::on_cmbConfiguration1_currentIndexChanged);
    connect(m_ui->cmbConfiguration2, &QComboBox::currentTextChanged, this,
            &BuildConfigurationComparisonWidget::on_cmbConfiguration2_currentIndexChanged);
    {
        const QSignalBlocker block1(m_ui->cmbConfiguration1);
        const QSignalBlocker block2(m_ui->cmbConfiguration2);
        if (design) {
            setWindowTitle(tr("Compare Build Configurations in %1").arg(design->designName()));
            const QStringList names = design->buildConfigurationNames();
            m_ui->cmbConfiguration1->addItems(names);
            m_ui->cmbConfiguration2->addItems(names);
            if (BuildConfiguration* active = design->activeBuildConfiguration()) {
                const int index = m_ui->cmbConfiguration1->findText(active->configurationName(), Qt::MatchExactly
                                                                                                 | Qt::MatchCaseSensitive);
                m_ui->cmbConfiguration1->setCurrentIndex(index);
                m_ui->cmbConfiguration2->setCurrentIndex(index);
            }
        } else {
            setWindowTitle(tr("Compare Your Template Build Configurations"));
            const QStringList names = BuildManagerLink::customConfigurationNames();
            m_ui->cmbConfiguration1->addItems(names);
            m_ui->cmbConfiguration2->addItems(names);
        }
    }
    if (QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setAttribute(Qt::WA_QuitOnClose, false);
    refreshComparisonResult();
}

BuildConfigurationComparisonWidget::~BuildConfigurationComparisonWidget()
{
    delete m_ui;
}

BuildConfiguration* BuildConfigurationComparisonWidget::configuration(const QString& name) const
{
    if (m_design)
        return m_design->containsBuildConfiguration(name);
    return BuildManagerLink::customConfiguration(name);
}

void BuildConfigurationComparisonWidget::refreshComparisonResult()
{
    BuildConfiguration* baseline = configuration(m_ui->cmbConfiguration1->currentText());
    BuildConfiguration* compared = configuration(m_ui->cmbConfiguration2->currentText());
    if (!baseline || !compared)
        return;
    m_ui->txtDiff->clear();
    BuildConfigurationDiffInfo diff;
    if (baseline->compare(compared, &diff))
        m_ui->txtDiff->setPlainText(tr("The build configurations you have selected are exactly the same."));
    else
        m_ui->txtDiff->setHtml(diff.toStringCompare());
}

void BuildConfigurationComparisonWidget::on_cmbConfiguration1_currentIndexChanged(const QString&)
{
    refreshComparisonResult();
}

void BuildConfigurationComparisonWidget::on_cmbConfiguration2_currentIndexChanged(const QString&)
{
    refreshComparisonResult();
}

void BuildConfigurationComparisonWidget::on_btnSwap_clicked()
{
    const QString first = m_ui->cmbConfiguration1->currentText();
    const QString second = m_ui->cmbConfiguration2->currentText();
    {
        const QSignalBlocker block1(m_ui->cmbConfiguration1);
        const QSignalBlocker block2(m_ui->cmbConfiguration2);
        m_ui->cmbConfiguration1->setCurrentIndex(
            m_ui->cmbConfiguration1->findText(second, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_ui->cmbConfiguration2->setCurrentIndex(
            m_ui->cmbConfiguration2->findText(first, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    refreshComparisonResult();
}

} // namespace BuildBase
