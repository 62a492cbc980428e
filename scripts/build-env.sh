# Sourced by ./test and ./run. The compiler cache keys on paths relative to
# the checkout, so another clone of the same sources on this machine (a CI
# run, a second work tree) reuses what this one compiled.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime}"
# A miss costs only the compile: the cache learns a file's headers from the
# compiler's own dependency list instead of running the preprocessor first,
# which on a cold run with an empty cache is pure overhead.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
