#pragma once

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {

// What a file-reading entry point returns: ok with the dataset read, or not
// ok with a text the caller can show (UTF-8). A successful read may carry
// notes in `message` too. Readers never let an exception out; guardedRead()
// turns one into a failure text at the entry point.
struct ReadResult {
    bool ok = false;
    std::string message;
    ImageDatasetPtr dataset;

    static ReadResult success(ImageDatasetPtr dataset, std::string notes = std::string())
    {
        ReadResult r;
        r.ok = static_cast<bool>(dataset);
        r.dataset = std::move(dataset);
        r.message = std::move(notes);
        return r;
    }
    static ReadResult failure(std::string text)
    {
        ReadResult r;
        r.message = std::move(text);
        return r;
    }
    explicit operator bool() const { return ok; }
};

// The text a reader gives when memory ran out.
inline const char* outOfMemoryText()
{
    return "Not enough memory to read the file.";
}

// Runs `read` (returning ReadResult) and turns an escaping exception into a
// failure; a dataset made before the throw is released by its holder.
template <typename Read>
ReadResult guardedRead(Read&& read)
{
    try {
        return std::forward<Read>(read)();
    } catch (const std::bad_alloc&) {
        return ReadResult::failure(outOfMemoryText());
    } catch (const std::exception& e) {
        return ReadResult::failure(e.what());
    } catch (...) {
        return ReadResult::failure("Unknown error while reading the file.");
    }
}

}  // namespace vorl
