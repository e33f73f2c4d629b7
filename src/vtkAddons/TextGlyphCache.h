#pragma once

namespace krv {

// Makes VTK's text glyph cache keep its glyphs. FreeType 2.12's cache
// manager leaves its running weight unset; allocated from reused heap memory
// it starts out far above its limit and drops every glyph as soon as it is
// loaded, so every text drawn (scale bars, corner texts, letters) loads and
// renders each of its glyphs again. The FreeType library VTK's text tools
// use is made anew with an allocator that hands out zeroed memory.
//
// Takes effect only before the first text is measured or drawn in the
// process (later, VTK's text renderer holds the tools already in use):
// returns whether the cache is now the zeroed one. Calls after the first
// that succeeded change nothing and return true.
bool keepTextGlyphsCached();

}  // namespace krv
