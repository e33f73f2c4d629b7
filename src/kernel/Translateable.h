#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

class CRTranslatedDescription;

// A text kept once per language: one CRTranslatedDescription per language tag
// in "Descriptions", the first entry of a tag being the one that counts.
class Translateable : public InformationTreeNode {
public:
    explicit Translateable(const std::string& name = std::string());
    ~Translateable() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // First entry in list order whose "LanguageTag" equals tag; null when none.
    CRTranslatedDescription* findTranslatedDescription(const std::string& tag);
    // The text of tag; an empty text of another language than "en" falls back
    // to the English text. Empty when tag has no entry.
    std::string getDescription(const std::string& tag);
    // Sets the text of tag, appending an entry "<tag>Description" when the
    // language has none yet.
    void setDescription(const std::string& text, const std::string& tag);

protected:
    // For a node that defers "Descriptions" with its own default children.
    struct WithoutDefaults {};
    Translateable(const std::string& name, WithoutDefaults);
};

}  // namespace kernel
