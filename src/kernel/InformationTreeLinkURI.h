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
    const std::string& getTargetPath() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace kernel
