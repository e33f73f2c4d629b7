#pragma once

#include "kernel/CRDataElement.h"

#include <string>

namespace kernel {

// An element of a tree the user sees and edits (datasets, annotations): a
// display "Name" and its sub-elements in "TreeElementList".
class CRTreeElement : public CRDataElement {
public:
    explicit CRTreeElement(const std::string& name = std::string());
    ~CRTreeElement() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
    // Groups hold further elements; the trees leave size and type empty for
    // them.
    virtual bool isGroup() const;
};

}  // namespace kernel
