#pragma once

#include <QComboBox>
#include <QVariant>

namespace TervalonCore {
namespace PolicyCombos {

// Policy combos show the framework's policy strings. A node may hold a string
// that no entry matches (written by another version, or by hand): the combo
// then has no current entry, shows the string greyed, and hands it back
// unchanged, so that opening and confirming a dialog never loses it.
inline const char* unmatchedProperty()
{
    return "trvUnmatchedPolicy";
}

inline void selectByString(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setProperty(unmatchedProperty(), index < 0 ? QVariant(text) : QVariant());
    combo->setPlaceholderText(index < 0 ? text : QString());
    combo->setCurrentIndex(index);
}

inline QString policyString(const QComboBox* combo)
{
    if (combo->currentIndex() >= 0)
        return combo->currentText();
    return combo->property(unmatchedProperty()).toString();
}

} // namespace PolicyCombos
} // namespace TervalonCore
