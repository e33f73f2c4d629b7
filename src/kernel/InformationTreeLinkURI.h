#pragma once

#include "kernel/InformationTreeLink.h"

#include <string>

namespace kernel {

// A link holding the "::" path of its target, resolved from the link's
// parent. It is not kept in step when the target moves or is renamed.
class InformationTreeLinkURI : public InformationTreeLink {
public:
    explicit InformationTreeLinkURI(const std::string& name = std::string(), bool transient = false);
    ~InformationTreeLinkURI() override;

    std::string getTypeName() const override;
    std::string toString() const override;
    void fromText(const std::string& text) override;
    InformationTreeAttribute* getTarget() const override;

    void setPath(std::string path);
    std::string getTargetPath() const;

    struct PathHead;

private:
    // The path up to and with its last "::", one text shared by every link
    // into the same list (a record's thousands of structure links lead into
    // a few), and the rest, mostly an id short enough to stay inline.
    PathHead* m_head = nullptr;
    std::string m_tail;
};

}  // namespace kernel
