#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <vtkFreeTypeTools.h>
#include <vtkNew.h>
#include <vtkTextProperty.h>

#include FT_GLYPH_H

#include "vtkAddons/TextGlyphCache.h"

namespace {

// The tools' own glyph lookup (the one their texts go through), reached
// through a member pointer of a derived class.
struct GlyphLookup : vtkFreeTypeTools {
    static FT_BitmapGlyph bitmap(vtkFreeTypeTools* tools, vtkTextProperty* text, char c)
    {
        using IndexOf = bool (vtkFreeTypeTools::*)(size_t, FT_UInt32, FT_UInt*);
        using GlyphOf = bool (vtkFreeTypeTools::*)(size_t, int, FT_UInt, FT_Glyph*, int);
        size_t id = 0;
        tools->MapTextPropertyToId(text, &id);
        FT_UInt index = 0;
        FT_Glyph glyph = nullptr;
        if (!(tools->*static_cast<IndexOf>(&GlyphLookup::GetGlyphIndex))(id, FT_UInt32(c), &index) ||
            !(tools->*static_cast<GlyphOf>(&GlyphLookup::GetGlyph))(id, text->GetFontSize(), index, &glyph,
                                                                   GLYPH_REQUEST_BITMAP) ||
            !glyph || glyph->format != FT_GLYPH_FORMAT_BITMAP)
            return nullptr;
        return reinterpret_cast<FT_BitmapGlyph>(glyph);
    }
};

// Freed blocks of every small size, full of ones: the next small blocks
// handed out are not zero, as in a program that has run for a while.
void leaveHeapDirty()
{
    std::vector<void*> blocks;
    for (std::size_t size = 16; size <= 4096; size += 16)
        for (int i = 0; i < 8; ++i) {
            void* b = std::malloc(size);
            std::memset(b, 0xff, size);
            blocks.push_back(b);
        }
    for (void* b : blocks)
        std::free(b);
}

// In a process of its own, with the heap left dirty before VTK's text tools
// are made: 0 when a glyph looked up again after others is the one kept
// (its mark survives), 1 when the cache dropped and loaded it again, 2 when
// the tools were not replaced or a glyph was missing.
int glyphKeptAfterOthers()
{
    leaveHeapDirty();
    if (!krv::keepTextGlyphsCached())
        return 2;
    vtkFreeTypeTools* tools = vtkFreeTypeTools::GetInstance();
    vtkNew<vtkTextProperty> text;
    text->SetFontSize(12);
    FT_BitmapGlyph first = GlyphLookup::bitmap(tools, text, 'A');
    if (!first)
        return 2;
    first->left = 4321;
    for (char c : {'B', 'm', '7', ' '})
        if (!GlyphLookup::bitmap(tools, text, c))
            return 2;
    FT_BitmapGlyph again = GlyphLookup::bitmap(tools, text, 'A');
    if (!again)
        return 2;
    return again->left == 4321 ? 0 : 1;
}

}  // namespace

TEST(TextGlyphCache, GlyphsStayCachedWhenTheToolsAreMadeFromReusedMemory)
{
    // A fresh process: VTK's text tools are not made yet there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(glyphKeptAfterOthers()), testing::ExitedWithCode(0), "");
}

TEST(TextGlyphCache, ToolsAlreadyInUseAreLeftAlone)
{
    // This process has made VTK's tools by now: they stay the ones its texts use.
    vtkFreeTypeTools* before = vtkFreeTypeTools::GetInstance();
    const bool replaced = krv::keepTextGlyphsCached();
    EXPECT_EQ(vtkFreeTypeTools::GetInstance(), before);
    EXPECT_EQ(replaced, before->IsA("ZeroedFreeTypeTools") != 0);
    EXPECT_EQ(krv::keepTextGlyphsCached(), replaced);
}
