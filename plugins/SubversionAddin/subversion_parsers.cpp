#include "subversion_parsers.h"

#include <corvexacore/task.h>

#include <QAction>
#include <QWizard>

namespace Plugins {

Subversion_Parsers::Subversion_Parsers(QObject* parent) : QObject(parent)
{
    registerTask(new Core::Task(QStringLiteral("Subversion Checkout"), true, this), QStringLiteral("Subversion Checkout"));
    m_action = new QAction(tr("Checkout Subversion Repository"), this);
    m_action->setObjectName(m_action->text());
    m_action->setToolTip(m_action->text()
                         + tr("<br><br><span style=\"color: gray;\">Allows checking out a subversion repository and "
                              "creating a design from it.</span>"));
    connect(m_action, &QAction::triggered, this, &Subversion_Parsers::handle_actionCheckoutRepository);
}

Subversion_Parsers::~Subversion_Parsers()
{
    delete m_wizard;
}

QMap<QString, QString> Subversion_Parsers::supportedNonFileParsers(Core::CorvexaCategory,
                                                                   TervalonCore::DesignIdParameters) const
{
    return {};
}

QAction* Subversion_Parsers::nonFileParserAction(Core::CorvexaCategory, const QString&) const
{
    return nullptr;
}

void Subversion_Parsers::handle_actionCheckoutRepository()
{
    if (!m_wizard) {
        m_wizard = new QWizard;
        m_wizard->setWindowTitle(tr("Subversion Checkout"));
    }
    m_wizard->exec();
}

} // namespace Plugins
