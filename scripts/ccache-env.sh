# Sourced by the build scripts: the compiler cache's settings, so that a fresh clone in another folder
# hits what an earlier build of the same sources stored. Expects $root, the checkout's folder.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
