#pragma once

#include "tclscripting_global.h"

#include <QDialog>
#include <QStringList>

class QListWidgetItem;
class QTextEdit;

namespace TclScripting {

class PopupListWidget;

// A small modal popup that lists completion candidates under the text cursor
// of a text edit and lets the user pick one.
class TCLSCRIPTING_EXPORT PopupCompleter : public QDialog
{
    Q_OBJECT
public:
    PopupCompleter(const QStringList& candidates, QWidget* parent = nullptr);

    // Places the popup at the edit's cursor (above it when it would leave the
    // screen) and runs it modally; Accepted when a candidate was picked.
    int exec(QTextEdit* edit);
    // Moves the popup to where exec shows it, without running it.
    void placeAt(QTextEdit* edit);

    QString selectedCandidate() const { return m_selectedCandidate; }
    PopupListWidget* candidateList() const { return m_candidateList; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onItemActivated(QListWidgetItem* item);

private:
    PopupListWidget* m_candidateList;
    QString m_selectedCandidate;
};

} // namespace TclScripting
