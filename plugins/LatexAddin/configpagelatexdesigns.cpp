#include "configpagelatexdesigns.h"

#include "latexdesign.h"
#include "ui_configpagelatexdesigns.h"

namespace Latex {

ConfigPageLatexDesigns::ConfigPageLatexDesigns(QWidget* parent)
    : ConfigPage(tr("Latex Documents"),
          Core::CorvexaCategory(tr("Latex Documents")),
          QIcon(LatexDesign::iconPath()), parent)
    , m_ui(new Ui::ConfigPageLatexDesigns)
{
    m_ui->setupUi(this);
}

ConfigPageLatexDesigns::~ConfigPageLatexDesigns()
{
    delete m_ui;
}

} // namespace Latex
