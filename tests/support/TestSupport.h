#pragma once

#include <string>
#include <vector>

namespace vorl::test {

// A fresh folder under the system temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
// Names of the entries of a folder (hidden ones included), sorted.
std::vector<std::string> folderEntries(const std::string& folder);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace vorl::test
