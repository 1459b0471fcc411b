/*
 * Builds a frameless-margin popup around a candidate list, places it by the text cursor and runs
 * it as a modal dialog. The list turns a pick into itemActivated, which stores the text and
 * accepts the dialog, so the caller reads the choice after exec() returns.
 */
#include "popupcompleter.h"
#include "popuplistwidget.h"

#include <QDebug>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace TclScripting {

PopupCompleter::PopupCompleter(const QStringList& candidates, QWidget* parent)
    : QDialog(parent, Qt::Popup)
    , m_candidateList(new PopupListWidget)
{
    setModal(true);
    m_candidateList->setUniformItemSizes(true);
    m_candidateList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_candidateList->setMaximumHeight(PopupListWidget::MaximumHeight);
    qDebug() << "sizeHint(): " << m_candidateList->sizeHint();
    for (const QString& candidate : candidates)
        new QListWidgetItem(candidate, m_candidateList);
    qDebug() << "sizeHint(): " << m_candidateList->sizeHint();
    // Must follow the filling loop, since the hint is summed from the rows present.
    m_candidateList->setFixedSize(m_candidateList->sizeHint());
    auto* layout = new QVBoxLayout;
    // Holds the dialog to the layout's size, which placeAt() reads through sizeHint().
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_candidateList);
    setLayout(layout);
    connect(m_candidateList, &QListWidget::itemActivated, this, &PopupCompleter::onItemActivated);
}

void PopupCompleter::placeAt(QTextEdit* edit)
{
    const QSize hint = sizeHint();
    const QRect cursorRect = edit->cursorRect();
    QPoint point = edit->viewport()->mapToGlobal(cursorRect.bottomRight());
    QScreen* screen = edit->screen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // With the cursor's bottom at 1000, a popup 150 high and a screen of 1080, 1150 overshoots, so
    // the popup's bottom edge goes to the cursor's top instead.
    if (point.y() + hint.height() > screenHeight)
        point = edit->viewport()->mapToGlobal(cursorRect.topRight()) - QPoint(0, hint.height());
    move(point);
}

int PopupCompleter::exec(QTextEdit* edit)
{
    placeAt(edit);
    setFocus();
    return QDialog::exec();
}

void PopupCompleter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Keys must reach the list, whose keyPressEvent() handles the pick.
    m_candidateList->setFocus();
}

void PopupCompleter::onItemActivated(QListWidgetItem* item)
{
    m_selectedCandidate = item->text();
    accept();
}

} // namespace TclScripting
