#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Marrowkit {

// One notice of an information bar: an id that is unique within its bar, a
// text, and optionally a button that calls a slot and a slot called when the
// user dismisses the notice.
class CORVEXA_EXPORT InfoBarEntry
{
public:
    InfoBarEntry(const QString& id, const QString& infoText);

    QString id() const { return m_id; }
    QString text() const { return m_text; }

    // The button invokes slot (a SLOT() signature or a plain method name) on
    // receiver; the entry stays until its owner removes it.
    void setCustomButtonInfo(const QString& buttonText, QObject* receiver, const char* slot);
    // The dismiss button removes the entry and then invokes slot on receiver.
    void setCancelButtonInfo(QObject* receiver, const char* slot);

    QString buttonText() const { return m_buttonText; }
    bool hasCustomButton() const { return !m_buttonText.isEmpty(); }
    void invokeCustomButton() const;
    void invokeCancel() const;

private:
    QString m_id;
    QString m_text;
    QString m_buttonText;
    QPointer<QObject> m_buttonReceiver;
    QByteArray m_buttonSlot;
    QPointer<QObject> m_cancelReceiver;
    QByteArray m_cancelSlot;
};

// The notices shown above a view (a design's, an editor's, a mode's). It is a
// model only; InfoBarDisplay shows it.
class CORVEXA_EXPORT InfoBar : public QObject
{
    Q_OBJECT

public:
    explicit InfoBar(QObject* parent = nullptr);
    ~InfoBar() override;

    // An entry whose id is already present replaces the old one in place.
    void addInfo(const InfoBarEntry& entry);
    void removeInfo(const QString& id);
    bool containsInfo(const QString& id) const;
    void clear();
    QList<InfoBarEntry> entries() const { return m_entries; }

signals:
    void changed();

private:
    int indexOf(const QString& id) const;

    QList<InfoBarEntry> m_entries;
};

} // namespace Marrowkit
