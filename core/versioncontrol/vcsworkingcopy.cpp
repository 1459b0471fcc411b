/*
 * Maps a node state to the colour and the translated sentence that present it; both functions are
 * stateless lookups.
 */
#include "vcsworkingcopy.h"

#include <QObject>

namespace TervalonCore {

// The enumerators are single bits, but the switch compares the whole value, so exactly one state
// is expected. A combination such as StateModified with StateAdded, 4 + 32 = 36, matches no case
// and ends up transparent.
QColor VcsNode::stateColor(VcsNodeState state)
{
    switch (state) {
    case StateNone:
    case StateUnknown: return QColor(Qt::lightGray);
    case StateUpToDate: return QColor(Qt::darkGray);
    case StateModified: return QColor(Qt::blue);
    case StateDeleted: return QColor(Qt::red);
    case StateUnversioned: return QColor(Qt::black);
    case StateAdded: return QColor(QStringLiteral("#00aa00"));
    case StateConflicted:
    case StateRepositoryModified: return QColor(Qt::cyan);
    case StateMissing: return QColor(Qt::darkRed);
    case StateIgnored: return QColor(Qt::gray);
    case StateReplaced: return QColor(Qt::darkMagenta);
    }
    return QColor(Qt::transparent);
}

// States that share a colour need not share a text: a conflicted item and one modified in the
// repository are both cyan, yet the latter is described like a local modification. The text after
// the switch is for values outside the enumeration, which differ from StateUnknown.
QString VcsNode::stateDescription(VcsNodeState state)
{
    switch (state) {
    case StateNone: return QObject::tr("No state has been assigned to this item");
    case StateUnknown: return QObject::tr("This item has an unknown state.");
    case StateUpToDate: return QObject::tr("No modifications (up to date).");
    case StateModified:
    case StateRepositoryModified: return QObject::tr("Item has been modified.");
    case StateDeleted: return QObject::tr("Item is scheduled for deletion.");
    case StateUnversioned: return QObject::tr("Item is not under version control.");
    case StateAdded: return QObject::tr("Item is scehduled for addition.");
    case StateConflicted:
        return QObject::tr("The contents of the item conflicts with updates received from the repository.");
    case StateMissing: return QObject::tr("Item is missing (eg. you moved or deleted it without svn).");
    case StateIgnored: return QObject::tr("The item is ignored (eg. with the svn:ignore property).");
    case StateReplaced: return QObject::tr("Item has been replaced in your working copy.");
    }
    return QObject::tr("Unknown VCS Node State");
}

} // namespace TervalonCore
