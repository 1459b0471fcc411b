#pragma once

#include <QString>

class QObject;
class QWidget;

namespace CoreGui {
class ObserverWidget;
class TreeNode;
} // namespace CoreGui

namespace TervalonCore {
namespace SelectionList {

// A flat list of the node's items shown in holder as a table headed by the
// node's name, for the dialogs that pick one entry per list.
CoreGui::ObserverWidget* place(QWidget* holder, CoreGui::TreeNode* node);
// Sorts the list by the items' names.
void sortByName(CoreGui::ObserverWidget* view);
// The name of the single selected item; empty unless exactly one is selected.
QString singleSelectedName(const CoreGui::ObserverWidget* view);
// The item of that name (case-sensitive), or null.
QObject* itemNamed(const CoreGui::TreeNode* node, const QString& name);

} // namespace SelectionList
} // namespace TervalonCore
