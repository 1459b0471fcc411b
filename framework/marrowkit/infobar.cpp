#include "infobar.h"

#include <QMetaObject>

namespace Marrowkit {
namespace {

// SLOT() gives "1name()"; a plain method name is taken as is.
QByteArray methodName(const char* slot)
{
    QByteArray name(slot ? slot : "");
    if (!name.isEmpty() && (name.at(0) == '1' || name.at(0) == '2'))
        name.remove(0, 1);
    const int paren = name.indexOf('(');
    if (paren >= 0)
        name.truncate(paren);
    return name;
}

void invoke(QObject* receiver, const QByteArray& method)
{
    if (receiver && !method.isEmpty())
        QMetaObject::invokeMethod(receiver, method.constData(), Qt::DirectConnection);
}

} // namespace

InfoBarEntry::InfoBarEntry(const QString& id, const QString& infoText)
    : m_id(id)
    , m_text(infoText)
{
}

void InfoBarEntry::setCustomButtonInfo(const QString& buttonText, QObject* receiver, const char* slot)
{
    m_buttonText = buttonText;
    m_buttonReceiver = receiver;
    m_buttonSlot = methodName(slot);
}

void InfoBarEntry::setCancelButtonInfo(QObject* receiver, const char* slot)
{
    m_cancelReceiver = receiver;
    m_cancelSlot = methodName(slot);
}

void InfoBarEntry::invokeCustomButton() const
{
    invoke(m_buttonReceiver, m_buttonSlot);
}

void InfoBarEntry::invokeCancel() const
{
    invoke(m_cancelReceiver, m_cancelSlot);
}

InfoBar::InfoBar(QObject* parent)
    : QObject(parent)
{
}

InfoBar::~InfoBar() = default;

void InfoBar::addInfo(const InfoBarEntry& entry)
{
    const int index = indexOf(entry.id());
    if (index >= 0)
        m_entries[index] = entry;
    else
        m_entries.append(entry);
    emit changed();
}

void InfoBar::removeInfo(const QString& id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    m_entries.removeAt(index);
    emit changed();
}

bool InfoBar::containsInfo(const QString& id) const
{
    return indexOf(id) >= 0;
}

void InfoBar::clear()
{
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    emit changed();
}

int InfoBar::indexOf(const QString& id) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id() == id)
            return i;
    }
    return -1;
}

} // namespace Marrowkit
