#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QBoxLayout;
class QWidget;

namespace Marrowkit {

class InfoBar;

// Shows the entries of an InfoBar as rows inserted into a box layout from a
// given index, and rebuilds them whenever the bar changes.
class CORVEXA_EXPORT InfoBarDisplay : public QObject
{
    Q_OBJECT

public:
    explicit InfoBarDisplay(QObject* parent = nullptr);
    ~InfoBarDisplay() override;

    void setTarget(QBoxLayout* layout, int index);
    void setInfoBar(InfoBar* infoBar);
    InfoBar* infoBar() const { return m_infoBar; }
    // The rows shown now, one per entry, in the bar's order.
    QList<QWidget*> rows() const;

private:
    void update();
    void clearRows();
    QWidget* createRow(int entryIndex);

    QPointer<QBoxLayout> m_layout;
    int m_index = 0;
    QPointer<InfoBar> m_infoBar;
    QList<QPointer<QWidget>> m_rows;
};

} // namespace Marrowkit
