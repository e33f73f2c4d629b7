// The readers keep their line storage, parsing stream and locale facet per
// thread: documents read on several threads at once must each read back
// exactly, whatever the others read at the same time.
#include "core/FileReadWrite.h"
#include "core/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ThreadedFormat : public vorl::FileReadWrite {
public:
    void read(std::istream&, bool) override {}
    void write(std::ostream&) override {}
    using FileReadWrite::isEntry;
    using FileReadWrite::readDoubleValue;
    using FileReadWrite::readEntryName;
    using FileReadWrite::readIntValue;
    using FileReadWrite::readStringValue;
    using FileReadWrite::writeValue;
};

// Decimal comma, so that a facet or stream shared between threads shows as
// a wrong value on the threads that read with the other locale.
class DecimalComma : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

struct ThreadedDocument {
    std::string text;
    bool commas = false;
    int id = 0;
    double value = 0.0;
    std::string label;
};

ThreadedDocument makeThreadedDocument(int k)
{
    ThreadedDocument d;
    d.id = k;
    d.value = k + 0.5;
    d.commas = k % 2 == 1;
    // Lengths from a few bytes to beyond the storage a thread keeps.
    d.label = std::string(static_cast<std::size_t>(1) << (k % 18), static_cast<char>('a' + k % 26));
    std::ostringstream out;
    ThreadedFormat::writeValue(out, "Identifier", k);
    out << "Value = " << k << (d.commas ? ',' : '.') << "5\n";
    ThreadedFormat::writeValue(out, "Label", d.label);
    d.text = out.str();
    return d;
}

}  // namespace

TEST(FileReadWriteThreads, DocumentsReadAtOnceOnSeveralThreadsReadBackEach)
{
    constexpr int documents = 24;
    constexpr int rounds = 40;
    std::vector<ThreadedDocument> docs;
    for (int k = 0; k < documents; ++k)
        docs.push_back(makeThreadedDocument(k));
    const std::locale commas(std::locale::classic(), new DecimalComma);

    std::atomic<int> wrong{0};
    auto readBack = [&](std::size_t piece) {
        const ThreadedDocument& d = docs[piece % documents];
        std::istringstream in(d.text);
        if (d.commas)
            in.imbue(commas);
        int id = -1;
        double value = -1.0;
        std::string label;
        while (ThreadedFormat::isEntry(in)) {
            const std::string key = ThreadedFormat::readEntryName(in);
            if (key == "Identifier")
                id = ThreadedFormat::readIntValue(in);
            else if (key == "Value")
                value = ThreadedFormat::readDoubleValue(in);
            else if (key == "Label")
                label = ThreadedFormat::readStringValue(in);
            else
                break;
        }
        if (id != d.id || value != d.value || label != d.label)
            ++wrong;
    };
    // libstdc++ fills a locale's number caches on their first use, through
    // atomics ThreadSanitizer does not see: both locales are used once first.
    readBack(0);
    readBack(1);
    vorl::parallelPieces(static_cast<std::size_t>(documents) * rounds, 4, readBack);
    EXPECT_EQ(wrong.load(), 0);
}
