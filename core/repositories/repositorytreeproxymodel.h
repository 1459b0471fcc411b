#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observertreemodelproxyfilter.h>

namespace TervalonCore {

// Filters the repository tree on the column the Repository mode's search
// option chose, matching either the tree's nodes (the name search) or the
// repository items (a column search). Matches keep the rows that lead to
// them, and a matching node keeps the versions below it.
class TERVALONCORE_EXPORT RepositoryTreeProxyModel : public CoreGui::ObserverTreeModelProxyFilter
{
    Q_OBJECT

public:
    enum MatchedItemType { MatchItems = 0x1, MatchNodes = 0x2 };

    explicit RepositoryTreeProxyModel(QObject* parent = nullptr);

    int matchedItemTypes() const { return m_matched; }
    void setMatchedItemTypes(int types);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    int m_matched = MatchNodes;
};

} // namespace TervalonCore
