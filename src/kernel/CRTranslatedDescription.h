#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

// The text of one language: "LanguageTag" ("en" for English) and
// "Description".
class CRTranslatedDescription : public InformationTreeNode {
public:
    explicit CRTranslatedDescription(const std::string& name = std::string());
    ~CRTranslatedDescription() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
};

}  // namespace kernel
