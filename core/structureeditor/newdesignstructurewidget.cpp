#include "newdesignstructurewidget.h"
#include <interfaces/settingslocation.h>

#include "ui_newdesignstructurewidget.h"

#include <interfaces/idesignmanager.h>
#include "structures/designstructure.h"
#include "structures/designstructuremanager.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

namespace TervalonCore {

using Core::ActivityPolicyFilter;
using Core::ObserverHints;

NewDesignStructureWidget::NewDesignStructureWidget(DesignStructure* structure, WidgetMode mode, QWidget* parent)
    : QDialog(parent), ui(new Ui::NewDesignStructureWidget), m_designTypesView(CoreGui::ObserverWidget::TableView),
      m_structure(structure), m_mode(mode)
{
    ui->setupUi(this);

    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    ui->txtPublisherName->setText(settings.value(QStringLiteral("default_author"), QString()).toString());
    ui->txtPublisherCompany->setText(settings.value(QStringLiteral("organization_name"), QString()).toString());

    switch (mode) {
    case ModeCloneStructure:
        ui->tabWidget->setTabText(0, tr("Clone Information"));
        ui->txtStructureName->setText(tr("New Structure Clone"));
        break;
    case ModeExtendStructure:
        ui->tabWidget->setTabText(0, tr("Extension Information"));
        ui->txtStructureName->setText(tr("New Structure Extension"));
        m_designTypesView.hide();
        return;
    case ModeNewStructure:
    default:
        ui->tabWidget->setTabText(0, tr("New Structure Information"));
        ui->txtStructureName->setText(tr("New Structure"));
        break;
    }

    ui->formLayout->addRow(&m_designTypesView);
    m_designTypesNode = new CoreGui::TreeNode(QStringLiteral("Design Types"));
    m_designTypesFilter = m_designTypesNode->enableActivityControl(
        ObserverHints::CheckboxActivityDisplay, ObserverHints::CheckboxTriggered,
        ActivityPolicyFilter::MultipleActivity, ActivityPolicyFilter::ParentIgnoreActivity,
        ActivityPolicyFilter::AllowNoneActive, ActivityPolicyFilter::SetNewInactive, true);
    m_designTypesFilter->setMinimumActivityPolicy(ActivityPolicyFilter::ProhibitNoneActive);
    for (const QString& type : Interfaces::IDesignManager::instance()->designTypeNames())
        m_designTypesNode->addItem(type);
    m_designTypesView.setObserverContext(m_designTypesNode);
    m_designTypesView.initialize();
    if (QTableView* table = m_designTypesView.tableView())
        table->horizontalHeader()->hide();
    m_designTypesView.show();
}

NewDesignStructureWidget::~NewDesignStructureWidget()
{
    // The view lets go of the list before the list goes.
    if (QTableView* table = m_designTypesView.tableView())
        table->setModel(nullptr);
    delete m_designTypesNode;
    delete ui;
}

QString NewDesignStructureWidget::structureName() const
{
    return ui->txtStructureName->text();
}

QString NewDesignStructureWidget::structureDescription() const
{
    return ui->txtDatabaseDescription->toPlainText();
}

QStringList NewDesignStructureWidget::designTypes() const
{
    QStringList names;
    if (!m_designTypesFilter)
        return names;
    for (QObject* type : m_designTypesFilter->activeSubjects())
        names.append(type->objectName());
    return names;
}

void NewDesignStructureWidget::setDesignTypes(const QStringList& names)
{
    if (!m_designTypesNode)
        return;
    QList<QObject*> types;
    for (QObject* type : m_designTypesNode->subjectReferences()) {
        if (names.contains(type->objectName(), Qt::CaseSensitive))
            types.append(type);
    }
    m_designTypesFilter->setActiveSubjects(types);
}

QString NewDesignStructureWidget::structureFilePath(const QString& name)
{
    return DesignStructureManager::designStructuresPath() + QLatin1Char('/') + name + QStringLiteral(".tds.xml");
}

void NewDesignStructureWidget::on_txtStructureName_textChanged(const QString& new_name)
{
    if (QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!new_name.isEmpty());
}

QString NewDesignStructureWidget::refusalForName(const QString& name) const
{
    // The name becomes the file name and the identity: it must not reach
    // another structure's file, nor leave the structures folder.
    QString error;
    if (!DesignStructure::isValidFileName(name, &error))
        return tr("The name \"%1\" cannot be used as a file name: %2").arg(name, error);
    DesignStructureManager* registry = DesignStructureManager::instance();
    DesignStructure* named = registry->designStructureWithName(name);
    if (named && named != m_structure)
        return tr("Another design structure is already called \"%1\".").arg(name);
    DesignStructure* identified = registry->designStructureWithID(name);
    if (identified && identified != m_structure)
        return tr("Another design structure already has the identity \"%1\".").arg(name);
    const QString path = structureFilePath(name);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return tr("The file \"%1\" exists already; it is left as it is.").arg(QDir::toNativeSeparators(path));
    return QString();
}

void NewDesignStructureWidget::reportFailure(const QString& message)
{
    Core::Questions::critical(nullptr, tr("The design structure could not be saved"),
                              tr("Failed to write design structure to output file:") + QStringLiteral("<br><br>")
                                  + message);
}

void NewDesignStructureWidget::on_buttonBox_accepted()
{
    if (!m_structure)
        return;
    const QString name = ui->txtStructureName->text();
    const QString refusal = refusalForName(name);
    if (!refusal.isEmpty()) {
        reportFailure(refusal);
        return;
    }

    m_structure->setDescription(structureDescription());
    m_structure->setStructureName(name, false);
    m_structure->setLinkedDesignTypes(designTypes());
    m_structure->setIdentifier(name);
    m_structure->setPublisherName(ui->txtPublisherName->text());
    m_structure->setPublisherCompany(ui->txtPublisherCompany->text());
    m_structure->setPublisherCopyright(ui->txtPublisherCopyright->text());
    m_structure->setPublisherLicense(ui->txtPublisherLicense->text());
    m_structure->setPublisherWebsite(ui->txtPublisherWebsite->text());
    m_structure->setPublisherContact(ui->txtPublisherContact->text());
    m_structure->setPublisherMoreInfo(ui->txtMoreInformation->text());
    m_structure->initializeDependencies();
    m_structure->setVersionNumber(1, true);

    const QString path = structureFilePath(name);
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        reportFailure(tr("The folder \"%1\" could not be created.")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        return;
    }
    if (!m_structure->saveToFile(path, &error, false)) {
        reportFailure(error);
        return;
    }
    if (m_structure->extensibility() == DesignStructure::Extendible) {
        QStringList types = m_structure->linkedDesignTypes();
        types.sort();
        for (const QString& type : std::as_const(types))
            DesignStructureManager::instance()->registerDesignStructureDesignTypeLink(
                type, m_structure->structureIdentifier());
    }
    accept();
}

} // namespace TervalonCore
