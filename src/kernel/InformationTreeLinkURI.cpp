#include "kernel/InformationTreeLinkURI.h"

#include "kernel/InformationTreeNode.h"

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kernel {

struct InformationTreeLinkURI::PathHead {
    std::string text;
    std::size_t users = 0;
};

namespace {

using PathHead = InformationTreeLinkURI::PathHead;

// The heads in use, by text; a head goes when its last link lets it go.
// Never freed: links may be deleted while statics are torn down at exit.
struct PathHeads {
    std::mutex lock;
    std::unordered_map<std::string_view, PathHead*> byText;
};

PathHeads& pathHeads()
{
    static PathHeads* const heads = new PathHeads;
    return *heads;
}

PathHead* takeHead(std::string_view text)
{
    if (text.empty())
        return nullptr;
    PathHeads& heads = pathHeads();
    const std::lock_guard<std::mutex> hold(heads.lock);
    auto found = heads.byText.find(text);
    if (found == heads.byText.end()) {
        auto* head = new PathHead{std::string(text)};
        found = heads.byText.emplace(std::string_view(head->text), head).first;
    }
    ++found->second->users;
    return found->second;
}

void letHeadGo(PathHead* head)
{
    if (!head)
        return;
    PathHeads& heads = pathHeads();
    const std::lock_guard<std::mutex> hold(heads.lock);
    if (--head->users == 0) {
        heads.byText.erase(std::string_view(head->text));
        delete head;
    }
}

}  // namespace

InformationTreeLinkURI::InformationTreeLinkURI(const std::string& name, bool transient)
    : InformationTreeLink(name, transient)
{
}

InformationTreeLinkURI::~InformationTreeLinkURI()
{
    letHeadGo(m_head);
}

std::string InformationTreeLinkURI::getTypeName() const
{
    return "InformationTreeLinkURI";
}

std::string InformationTreeLinkURI::toString() const
{
    return getTargetPath();
}

void InformationTreeLinkURI::fromText(const std::string& text)
{
    setPath(text);
}

std::string InformationTreeLinkURI::getTargetPath() const
{
    if (!m_head)
        return m_tail;
    std::string path;
    path.reserve(m_head->text.size() + m_tail.size());
    path += m_head->text;
    path += m_tail;
    return path;
}

InformationTreeAttribute* InformationTreeLinkURI::getTarget() const
{
    InformationTreeNode* parent = getParent();
    return parent ? parent->resolvePath(getTargetPath()) : nullptr;
}

namespace {

// Where the text after the path's last "::" starts; 0 without one. A plain
// scan from the back: rfind() compares at every position.
std::size_t tailStart(const std::string& path)
{
    for (std::size_t i = path.size(); i >= 2; --i) {
        if (path[i - 1] == ':' && path[i - 2] == ':')
            return i;
    }
    return 0;
}

}  // namespace

void InformationTreeLinkURI::setPath(std::string path)
{
    const std::size_t split = tailStart(path);
    PathHead* head = takeHead(std::string_view(path).substr(0, split));
    letHeadGo(m_head);
    m_head = head;
    // A text of its own, not the whole path's block cut short.
    m_tail = std::string(path, split);
}

}  // namespace kernel
