# Sourced by ./test and ./run. The compiler cache keys on paths relative to
# the checkout, so another clone of the same sources on this machine (a CI
# run, a second work tree) reuses what this one compiled.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime}"
