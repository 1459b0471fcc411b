#include "configpagelatexdesigns.h"

#include "latexdesign.h"
#include "ui_configpagelatexdesigns.h"

namespace Latex {

ConfigPageLatexDesigns::ConfigPageLatexDesigns(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ConfigPageLatexDesigns)
{
    m_ui->setupUi(this);
}

ConfigPageLatexDesigns::~ConfigPageLatexDesigns()
{
    delete m_ui;
}

QIcon ConfigPageLatexDesigns::configPageIcon() const
{
    return QIcon(LatexDesign::iconPath());
}

Core::CorvexaCategory ConfigPageLatexDesigns::configPageCategory() const
{
    return Core::CorvexaCategory(tr("Latex Documents"));
}

QString ConfigPageLatexDesigns::configPageTitle() const
{
    return tr("Latex Documents");
}

} // namespace Latex
