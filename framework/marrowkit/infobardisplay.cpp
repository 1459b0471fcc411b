#include "infobardisplay.h"

#include "infobar.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace Marrowkit {

InfoBarDisplay::InfoBarDisplay(QObject* parent)
    : QObject(parent)
{
}

InfoBarDisplay::~InfoBarDisplay()
{
    clearRows();
}

void InfoBarDisplay::setTarget(QBoxLayout* layout, int index)
{
    clearRows();
    m_layout = layout;
    m_index = index;
    update();
}

void InfoBarDisplay::setInfoBar(InfoBar* infoBar)
{
    if (m_infoBar == infoBar)
        return;
    if (m_infoBar)
        disconnect(m_infoBar, nullptr, this, nullptr);
    m_infoBar = infoBar;
    if (m_infoBar) {
        connect(m_infoBar, &InfoBar::changed, this, &InfoBarDisplay::update);
        connect(m_infoBar, &QObject::destroyed, this, &InfoBarDisplay::update);
    }
    update();
}

QList<QWidget*> InfoBarDisplay::rows() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& row : m_rows) {
        if (row)
            result.append(row);
    }
    return result;
}

void InfoBarDisplay::update()
{
    clearRows();
    if (!m_layout || !m_infoBar)
        return;
    const int count = m_infoBar->entries().size();
    for (int i = 0; i < count; ++i) {
        QWidget* row = createRow(i);
        m_layout->insertWidget(m_index + i, row);
        m_rows.append(row);
    }
}

void InfoBarDisplay::clearRows()
{
    for (const QPointer<QWidget>& row : std::as_const(m_rows)) {
        if (row) {
            // Out of the layout at once; deleted later because a row's own
            // button may be what triggered this rebuild.
            if (m_layout)
                m_layout->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
}

QWidget* InfoBarDisplay::createRow(int entryIndex)
{
    const InfoBarEntry entry = m_infoBar->entries().at(entryIndex);
    auto* frame = new QFrame;
    frame->setObjectName(entry.id());
    frame->setFrameStyle(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(QStringLiteral("QFrame { background-color: #fff8d0; }"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(entry.text(), frame);
    label->setWordWrap(true);
    label->setTextFormat(Qt::AutoText);
    layout->addWidget(label, 1);

    const QPointer<InfoBar> bar = m_infoBar;
    const QString id = entry.id();
    if (entry.hasCustomButton()) {
        auto* button = new QToolButton(frame);
        button->setObjectName(QStringLiteral("customButton"));
        button->setText(entry.buttonText());
        connect(button, &QToolButton::clicked, this, [bar, id] {
            if (!bar)
                return;
            for (const InfoBarEntry& current : bar->entries()) {
                if (current.id() == id) {
                    current.invokeCustomButton();
                    break;
                }
            }
        });
        layout->addWidget(button);
    }
    auto* close = new QToolButton(frame);
    close->setObjectName(QStringLiteral("cancelButton"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("X"));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, [bar, entry] {
        // The entry is removed before its slot runs so that the slot sees the
        // bar without it.
        if (bar)
            bar->removeInfo(entry.id());
        entry.invokeCancel();
    });
    layout->addWidget(close);
    return frame;
}

} // namespace Marrowkit
