#include "vtkAddons/TextGlyphCache.h"

#include <cstdlib>

#include <vtkFreeTypeTools.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTextRenderer.h>

#include FT_MODULE_H

namespace krv {

namespace {

void* zeroedAlloc(FT_Memory, long size)
{
    return std::calloc(1, std::size_t(size));
}

void freeBlock(FT_Memory, void* block)
{
    std::free(block);
}

void* reallocBlock(FT_Memory, long, long size, void* block)
{
    return std::realloc(block, std::size_t(size));
}

// VTK's text tools on a FreeType library whose every allocation is zeroed.
class ZeroedFreeTypeTools : public vtkFreeTypeTools {
public:
    static ZeroedFreeTypeTools* New();
    vtkTypeMacro(ZeroedFreeTypeTools, vtkFreeTypeTools);

    bool ready() const { return madeLibrary; }

    // Whether VTK has made its text tools or its text renderer (which keeps
    // the tools it was made with) yet.
    static bool toolsInUse() { return Instance != nullptr || TextRendererSeen::made(); }

protected:
    ZeroedFreeTypeTools()
    {
        // The base made its library with FreeType's plain allocator; nothing
        // has been allocated from it for text yet (the cache comes on first use).
        // The memory record is freed by FreeType with the library (free()).
        auto* memory = static_cast<FT_Memory>(std::malloc(sizeof(FT_MemoryRec_)));
        if (!memory)
            return;
        *memory = FT_MemoryRec_{nullptr, zeroedAlloc, freeBlock, reallocBlock};
        FT_Library library = nullptr;
        if (FT_New_Library(memory, &library) != 0) {
            std::free(memory);
            return;
        }
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        FT_Done_FreeType(*Library);
        *Library = library;
        madeLibrary = true;
    }

private:
    struct TextRendererSeen : vtkTextRenderer {
        static bool made() { return Instance != nullptr; }
    };
    bool madeLibrary = false;
};

vtkStandardNewMacro(ZeroedFreeTypeTools);

}  // namespace

bool keepTextGlyphsCached()
{
    if (ZeroedFreeTypeTools::toolsInUse())
        return vtkFreeTypeTools::GetInstance()->IsA("ZeroedFreeTypeTools") != 0;
    vtkNew<ZeroedFreeTypeTools> tools;
    const bool ready = tools->ready();
    if (ready)
        vtkFreeTypeTools::SetInstance(tools);
    return ready;
}

}  // namespace krv
