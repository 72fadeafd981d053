# Shared by the scripts: where the checkout is and how the compiler cache is shared between clones.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$top"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/junqi-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
# JOBS=N builds (and runs tests) with N parallel jobs. The default is every core, but no more
# than one job per 2.5 GiB of free memory: a sanitizer compile of the networking code takes up to
# 2.7 GB, and a compiler killed for memory fails the whole build.
default_jobs() {
  local cores mem
  cores="$(nproc)"
  mem="$(awk '/^MemAvailable:/ { print int($2 / (2.5 * 1024 * 1024)) }' /proc/meminfo 2>/dev/null)"
  if [[ "$mem" =~ ^[0-9]+$ ]] && (( mem < cores )); then cores=$(( mem > 0 ? mem : 1 )); fi
  echo "$cores"
}
jobs="${JOBS:-$(default_jobs)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive number, not '$jobs'" >&2
  exit 2
fi
configure() { # configure BUILD_DIR [cmake options...]
  local dir="$1"; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}
build() { # build BUILD_DIR [cmake --build options...]
  local dir="$1"; shift
  cmake --build "$dir" -j "$jobs" "$@" && return 0
  # What failed may have been a compiler the kernel killed for memory while others ran beside
  # it: go on once with two jobs, so that only a real error fails the build.
  echo "build of $dir failed with $jobs jobs; going on with 2 jobs" >&2
  cmake --build "$dir" -j 2 "$@"
}
configure_fuzz() { # configure_fuzz BUILD_DIR: clang with libFuzzer and the sanitizers
  # Line tables only: a crash's stack still names file and line, at a fraction of the disk. The
  # tests are configured too, so that scripts/clang-tests builds a few of them in the same tree.
  CC=clang CXX=clang++ configure "$1" -DJUNQI_FUZZ=ON -DJUNQI_SANITIZE=ON -DJUNQI_RELEASE=OFF -DJUNQI_TESTS=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-gline-tables-only -DCMAKE_C_FLAGS=-gline-tables-only
}
