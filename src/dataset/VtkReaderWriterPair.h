#pragma once

#include <string>

#include <vtkImageData.h>

#include "dataset/Dataset.h"
#include "dataset/VtkImageFileAccess.h"

namespace vorl::detail {

// The reader/writer handling shared by the VTK-backed file classes. Copies of
// such a class share one reader and one writer, each copy holding its own
// reference; either may be null. Instantiated only in .cpp files that include
// the VTK headers of R and W.
template <class R, class W>
struct VtkReaderWriterPair {
    static void retain(R* reader, W* writer)
    {
        if (reader)
            reader->Register(nullptr);
        if (writer)
            writer->Register(nullptr);
    }

    static void release(R* reader, W* writer)
    {
        if (reader)
            reader->UnRegister(nullptr);
        if (writer)
            writer->UnRegister(nullptr);
    }

    // Takes the new references before releasing the old ones: they may be
    // the same objects.
    static void assign(R*& reader, W*& writer, R* otherReader, W* otherWriter)
    {
        retain(otherReader, otherWriter);
        release(reader, writer);
        reader = otherReader;
        writer = otherWriter;
    }

    static bool read(R* reader, Dataset* dataset, int t, std::string& error, Progress* progress = nullptr)
    {
        if (!reader) {
            error = "no reader";
            return false;
        }
        return readImageFile(reader, fileName(reader, nullptr), dataset, t, error, progress);
    }

    // The writer keeps the target's name after the write into the file
    // beside it.
    static bool write(W* writer, Dataset* dataset, int t, bool withGeometry, std::string& error)
    {
        if (!writer) {
            error = "no writer";
            return false;
        }
        const std::string target = fileName(nullptr, writer);
        const bool ok = writeImageFile(writer, target, dataset, t, withGeometry,
                                       [writer](const std::string& name) {
                                           writer->SetFileName(name.c_str());
                                           writer->Write();
                                       },
                                       error);
        writer->SetFileName(target.c_str());
        return ok;
    }

    // The reader's name, else the writer's; VTK hands out null for a name
    // never set.
    static std::string fileName(R* reader, W* writer)
    {
        const char* name = reader ? reader->GetFileName() : writer ? writer->GetFileName() : nullptr;
        return name ? std::string(name) : std::string();
    }

    static void setFileName(R* reader, W* writer, const std::string& name)
    {
        if (reader)
            reader->SetFileName(name.c_str());
        if (writer)
            writer->SetFileName(name.c_str());
    }
};

}  // namespace vorl::detail
