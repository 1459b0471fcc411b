#pragma once

#include "corvexa_global.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QWidget>

class QAction;
class QMenu;
class QTimer;

namespace Ui {
class SearchBoxWidget;
}

namespace CoreGui {

// A find (and replace) bar. Views connect its signals to filter or search
// their content; given a plain text editor, it finds and replaces in it itself.
class CORVEXA_EXPORT SearchBoxWidget : public QWidget
{
    Q_OBJECT

public:
    enum SearchOption { NoSearchOptions = 0, CaseSensitive = 1, WholeWordsOnly = 2, RegEx = 4 };
    enum WidgetMode { SearchOnly = 0, SearchAndReplace = 1 };
    enum ButtonFlag { NoButtons = 0, NextButtons = 1, PreviousButtons = 2, HideButtonDown = 4,
                      HideButtonUp = 8 };
    // Delayed: the search string is reported once typing pauses, for views
    // whose filtering is costly.
    enum SearchStringChangedNotificationMode { NotifyOnChange = 0, NotifyDelayed = 1 };

    // options, mode and buttons are combinations of the enums above.
    explicit SearchBoxWidget(int options = CaseSensitive, int mode = SearchOnly,
                             int buttons = NextButtons | PreviousButtons | HideButtonDown,
                             QWidget* parent = nullptr);
    ~SearchBoxWidget() override;

    int searchOptions() const { return m_options; }
    void setSearchOptions(int options);
    int widgetMode() const { return m_mode; }
    void setWidgetMode(int mode);
    int buttonFlags() const { return m_buttons; }
    void setButtonFlags(int buttons);
    void setSearchStringChangedNotificationMode(int mode) { m_notification = mode; }
    int searchStringChangedNotificationMode() const { return m_notification; }

    bool caseSensitive() const;
    void setCaseSensitive(bool enabled);
    bool wholeWordsOnly() const;
    void setWholeWordsOnly(bool enabled);
    bool regExpression() const;
    void setRegExpression(bool enabled);

    QString currentSearchString() const;
    void setCurrentSearchString(const QString& text);
    QString currentReplaceString() const;
    void setCurrentReplaceString(const QString& text);
    // Puts the keyboard focus into the search field.
    void setEditorFocus(bool selectAll = true);

    void setInfoText(const QString& text);
    QString infoText() const;
    void clearInfoText() { setInfoText(QString()); }
    void setMessage(const QString& text);

    // Finding and replacing act on this editor when one is set.
    void setPlainTextEditor(QPlainTextEdit* editor);
    QPlainTextEdit* plainTextEditor() const { return m_editor; }
    // The menu of the options button; views add search options of their own.
    QMenu* searchOptionsMenu() const;
    // Shows the options button again after options were added to its menu.
    void refreshLayout();

public slots:
    bool findNext();
    bool findPrevious();
    bool replaceNext();
    bool replacePrevious();
    // Returns how many occurrences were replaced.
    int replaceAll();

signals:
    void searchStringChanged(const QString& text);
    void replaceStringChanged(const QString& text);
    void searchOptionsChanged();
    void btnClose_clicked();
    void btnFindNext_clicked();
    void btnFindPrevious_clicked();
    void btnReplaceNext_clicked();
    void btnReplacePrevious_clicked();
    void btnReplaceAll_clicked();

private:
    void updateLayout();
    void handleSearchTextEdited();
    bool find(bool backward);
    bool replaceAndFind(bool backward);
    QTextDocument::FindFlags findFlags(bool backward) const;
    QRegularExpression searchExpression() const;

    Ui::SearchBoxWidget* m_ui;
    int m_options;
    int m_mode;
    int m_buttons;
    int m_notification = NotifyOnChange;
    QAction* m_caseAction;
    QAction* m_wordsAction;
    QAction* m_regexAction;
    QTimer* m_delay;
    QPointer<QPlainTextEdit> m_editor;
};

} // namespace CoreGui
