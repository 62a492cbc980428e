# Sourced by ./test and ./run. The compiler cache serves a rebuild of this
# checkout after a branch switch, and a clone at the same path; the unity
# batches name their sources by absolute path, so a clone elsewhere compiles
# anew (docs/build-times.md).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime}"
# A miss costs only the compile: the cache learns a file's headers from the
# compiler's own dependency list instead of running the preprocessor first,
# which on a cold run with an empty cache is pure overhead.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
