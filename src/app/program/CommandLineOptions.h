#pragma once

namespace krv {

class CommandLineParser;

// Adds the program's own options (config-dir, import-segmentation,
// import-mesh, log-debug) to a parser. Called by the program entry before it
// parses, by an explicit call so that no option depends on what the linker
// keeps. Returns false when one of them was there already.
bool registerProgramOptions(CommandLineParser& parser);

}  // namespace krv
