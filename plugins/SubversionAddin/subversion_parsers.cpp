#include "subversion_parsers.h"

#include "subversioncheckoutpage.h"
#include "subversionvcs.h"

#include <interfaces/parsercategories.h>

#include <corvexacore/task.h>

#include <QAction>
#include <QWizard>

namespace Plugins {

namespace {

bool isInputCategory(const Core::CorvexaCategory& category)
{
    return category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS));
}

} // namespace

Subversion_Parsers::Subversion_Parsers(SubversionVcs* vcs, QObject* parent) : QObject(parent), m_vcs(vcs)
{
    registerTask(new Core::Task(QStringLiteral("Subversion Checkout"), true, this), QStringLiteral("Subversion Checkout"));
    m_action = new QAction(tr("Checkout Subversion Repository"), this);
    m_action->setObjectName(m_action->text());
    m_action->setToolTip(m_action->text()
                         + tr("<br><br><span style=\"color: gray;\">Allows checking out a subversion repository and "
                              "creating a design from it.</span>"));
    m_action->setEnabled(m_vcs != nullptr);
    connect(m_action, &QAction::triggered, this, &Subversion_Parsers::handle_actionCheckoutRepository);
}

Subversion_Parsers::~Subversion_Parsers()
{
    delete m_wizard;
}

QMap<QString, QString> Subversion_Parsers::supportedNonFileParsers(Core::CorvexaCategory category,
                                                                   TervalonCore::DesignIdParameters) const
{
    if (!m_vcs || !isInputCategory(category))
        return {};
    return {{m_action->objectName(), m_action->toolTip()}};
}

QAction* Subversion_Parsers::nonFileParserAction(Core::CorvexaCategory category, const QString& name) const
{
    if (!m_vcs || !isInputCategory(category) || name != m_action->objectName())
        return nullptr;
    return m_action;
}

void Subversion_Parsers::handle_actionCheckoutRepository()
{
    if (!m_vcs)
        return;
    if (!m_wizard) {
        m_wizard = new QWizard;
        m_wizard->setWindowTitle(tr("Subversion Checkout"));
        m_page = new SubversionCheckoutPage(m_vcs);
        m_wizard->addPage(m_page);
    } else {
        m_wizard->restart();
    }
    m_wizard->exec();
}

} // namespace Plugins
