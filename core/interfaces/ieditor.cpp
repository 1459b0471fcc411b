#include "ieditor.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/searchboxwidget.h>
#include <marrowkit/infobar.h>

namespace TervalonCore {
namespace Interfaces {

IEditor::IEditor() : infoBar(new Marrowkit::InfoBar)
{
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    int number = 0;
    QString name = QStringLiteral("trv.editor%1").arg(number);
    while (contexts && contexts->hasContext(name))
        name = QStringLiteral("trv.editor%1").arg(++number);
    if (contexts)
        contexts->registerContext(name, QString());
    m_contextString = name;
}

IEditor::~IEditor()
{
    delete infoBar;
}

void IEditor::setSearchBoxWidget(CoreGui::SearchBoxWidget* search_box)
{
    if (m_searchBox)
        QObject::disconnect(m_searchBox, nullptr, objectBase(), nullptr);
    if (search_box != m_searchBox)
        m_searchBox = search_box;
}

CoreGui::SearchBoxWidget* IEditor::searchBoxWidget() const
{
    return m_searchBox;
}

QString IEditor::nextInfoBarEntryId()
{
    return QStringLiteral("id_%1").arg(infoBarEntryCounter++);
}

} // namespace Interfaces
} // namespace TervalonCore
