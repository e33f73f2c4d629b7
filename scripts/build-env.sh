# Sourced by test.sh, run.sh and bench.sh: compiler cache settings.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Precompiled headers stay cacheable with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A miss costs only the compile: hits are found from the compiler's own list
# of headers, with no preprocessor run of its own (a tenth of a cold build).
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# How often GCC collects its garbage changes no object (cmake/VorlOptions.cmake).
export CCACHE_IGNOREOPTIONS=${CCACHE_IGNOREOPTIONS:---param=ggc-min-expand=*}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
# Paths inside the checkout are hashed relative to it, so another clone or
# worktree of the same sources reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
