#pragma once

#include "kernel/CRTreeElement.h"

#include <string>

namespace kernel {

// A group of the annotation tree; the case record's "AnnotationRoot" is one.
class CRAnnotation : public CRTreeElement {
public:
    explicit CRAnnotation(const std::string& name = std::string());
    ~CRAnnotation() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
    bool isGroup() const override;
};

}  // namespace kernel
