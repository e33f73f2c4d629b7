#pragma once

#include "structuretrees/KRVStandardTreeItem.h"

// One row of the datasets tree: a dataset group or leaf of the case record.
// Column 0 is the element's "Name"; columns 1 and 2 a leaf's "DatasetSize"
// and "DatasetType" (empty for groups). Edits of them are requests to the
// tree's wrapper, which has the case layer write the element.
class DatasetsTreeItem : public KRVStandardTreeItem {
public:
    explicit DatasetsTreeItem(int type = 0);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    void updateFromElement() override;
};
