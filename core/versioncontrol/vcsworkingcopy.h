#pragma once

#include "tervaloncore_global.h"

#include <QColor>
#include <QList>
#include <QString>

namespace TervalonCore {

// One item of a working copy as a back-end reports it.
class TERVALONCORE_EXPORT VcsNode
{
public:
    enum VcsNodeState : qint32 {
        StateNone = 0,
        StateUnknown = 1,
        StateUpToDate = 2,
        StateModified = 4,
        StateDeleted = 8,
        StateUnversioned = 16,
        StateAdded = 32,
        StateConflicted = 64,
        StateMissing = 128,
        StateIgnored = 256,
        StateRepositoryModified = 512,
        StateReplaced = 1024
    };

    static QColor stateColor(VcsNodeState state);
    static QString stateDescription(VcsNodeState state);

    QString path; // relative to the queried folder
    QString text2;
    QString text3;
    VcsNodeState state = StateNone;
    VcsNodeState repository_state = StateUnknown;
    QString revision;
    QString text7;
};

// The state of a working copy: filled by a back-end's information and status
// queries, read by whoever asked.
class TERVALONCORE_EXPORT VcsWorkingCopy
{
public:
    explicit VcsWorkingCopy(const QString& path = QString(), const QString& rawOutput = QString())
        : path(path), raw_output(rawOutput)
    {}

    QString path;
    QString root_path;
    QString url;
    QString repository_root;
    QString text5;
    QString revision;
    QList<VcsNode> nodes; // appended to by every status query, never cleared
    QString raw_output;
};

} // namespace TervalonCore
