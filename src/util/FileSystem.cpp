#include "util/FileSystem.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include <exception>
#include <iostream>
#include <utility>
#include <vector>

namespace vorl {

namespace fs = boost::filesystem;

namespace {

#ifdef _WIN32
constexpr bool windowsPaths = true;
#else
constexpr bool windowsPaths = false;
#endif

bool isSeparator(char c)
{
    return c == '/' || (windowsPaths && c == '\\');
}

// Double quotes around the path, '"' and '&' escaped with '&'.
std::string quoted(const fs::path& path)
{
    std::string text = "\"";
    for (char c : path.string()) {
        if (c == '"' || c == '&')
            text += '&';
        text += c;
    }
    text += '"';
    return text;
}

void reportFilesystemError(const char* operation, const fs::filesystem_error& e)
{
    std::cerr << "Filesystem exception occured in: " << operation << std::endl;
    std::cerr << e.what() << std::endl;
    std::cerr << "While reading: " << std::endl;
    std::cerr << "    " << quoted(e.path1()) << std::endl;
    std::cerr << "    " << quoted(e.path2()) << std::endl;
}

void reportError(const char* operation, const std::exception& e)
{
    std::cerr << "Exception occured in: " << operation << std::endl;
    std::cerr << e.what() << std::endl;
}

// Identity of a directory, to notice a link that leads back into a directory
// whose listing is still open.
struct DirectoryId {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryId& o) const { return device == o.device && inode == o.inode; }
};

bool directoryId(const std::string& path, DirectoryId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// One directory being listed: its name as given and its open iterator,
// which moves on only after the entry it points at has been dealt with.
struct Level {
    std::string name;
    fs::directory_iterator it;
    DirectoryId id;
    bool known;
    bool advance;
};

constexpr const char* listName = "vorl::FileSystem::listDirectory";

// Opens directory for listing; false if it is missing or not a directory
// (silently) or cannot be opened (with a message).
bool openLevel(const std::string& directory, std::vector<Level>& levels)
{
    try {
        const fs::path p(directory + "/");
        if (!fs::exists(p) || !fs::is_directory(p))
            return false;
        Level level{directory, fs::directory_iterator(p), {}, false, false};
        level.known = directoryId(p.string(), level.id);
        levels.push_back(std::move(level));
        return true;
    } catch (const fs::filesystem_error& e) {
        reportFilesystemError(listName, e);
    } catch (const std::exception& e) {
        reportError(listName, e);
    }
    return false;
}

}  // namespace

std::string FileSystem::absPath(const std::string& path, const std::string& relative)
{
    try {
        const fs::path p(path);
        const fs::path base = fs::is_directory(fs::status(p)) ? p : p.parent_path();
        std::string result = base.string();
        if (!relative.empty()) {
            const bool separated = isSeparator(relative.front()) || result.empty()
                || isSeparator(result.back()) || (windowsPaths && result.back() == ':');
            if (!separated)
                result += fs::path::preferred_separator;
            result += relative;
        }
        return result;
    } catch (const fs::filesystem_error& e) {
        reportFilesystemError("vorl::FileSystem::absPath", e);
    } catch (const std::exception& e) {
        reportError("vorl::FileSystem::absPath", e);
    }
    return std::string();
}

std::list<std::string> FileSystem::listDirectory(const std::string& directory, bool recursive, bool absolute)
{
    std::list<std::string> entries;
    if (directory.empty())
        return entries;

    // Depth-first walk with an explicit stack, so deep trees cannot exhaust
    // the call stack. An error ends the listing of the level it occurs in
    // only; the enclosing levels go on.
    std::vector<Level> levels;
    if (!openLevel(directory, levels))
        return entries;

    while (!levels.empty()) {
        Level& level = levels.back();
        std::string subdirectory;
        try {
            if (level.advance) {
                level.advance = false;
                ++level.it;
            }
            if (level.it == fs::directory_iterator()) {
                levels.pop_back();
                continue;
            }
            const fs::directory_entry& entry = *level.it;
            const std::string name = level.name + "/" + entry.path().filename().string();
            if (fs::is_directory(entry.status())) {
                if (recursive)
                    subdirectory = name;
            } else {
                entries.push_back(absolute ? fs::absolute(fs::path(name)).string() : name);
            }
            level.advance = true;
        } catch (const fs::filesystem_error& e) {
            reportFilesystemError(listName, e);
            levels.pop_back();
            continue;
        } catch (const std::exception& e) {
            reportError(listName, e);
            levels.pop_back();
            continue;
        }

        if (subdirectory.empty())
            continue;
        DirectoryId id{};
        if (directoryId(subdirectory + "/", id)) {
            bool open = false;
            for (const Level& l : levels)
                open = open || (l.known && l.id == id);
            if (open)
                continue;
        }
        openLevel(subdirectory, levels);
    }
    return entries;
}

}  // namespace vorl
