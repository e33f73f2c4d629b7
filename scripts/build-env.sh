# Sourced by test.sh, run.sh and bench.sh: compiler cache settings.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Precompiled headers stay cacheable with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
