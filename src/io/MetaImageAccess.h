#pragma once

#include <cstdint>

#include <vtkmetaio/metaImage.h>

// MetaIO's image with the compressed data size reachable: the element bytes
// are read and written by our own layer, which needs it.
class MetaImageAccess : public vtkmetaio::MetaImage {
public:
    std::uint64_t compressedDataSize() const
    {
        return m_CompressedDataSize > 0 ? std::uint64_t(m_CompressedDataSize) : 0;
    }
    void setCompressedDataSize(std::uint64_t bytes)
    {
        m_CompressedDataSize = std::streamoff(bytes);
        m_WriteCompressedDataSize = true;
    }
};
