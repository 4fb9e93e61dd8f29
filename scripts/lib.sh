# Shared by scripts/test and scripts/run.

# Debian packages the build needs; only the missing ones are installed.
KESTO_PACKAGES=(cmake ninja-build g++ lld pkg-config ccache ca-certificates
  libssl-dev libcurl4-openssl-dev libsqlite3-dev libicu-dev libexpat1-dev
  nlohmann-json3-dev libcpp-httplib-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpango1.0-dev libcairo2-dev fonts-open-sans fonts-liberation2 fonts-font-awesome
  chromium python3 clang universal-ctags)

# The trees the scripts build, each configured in one place (scripts/build-cost
# measures the same trees): select_tree <kind> sets TREE_ARGS (CMake's
# arguments), TREE_TARGETS (none: every target) and TREE_CC / TREE_CXX (none:
# the system's compilers).
#   run      the simulated device in CMake's own Release type, as scripts/run
#            builds it (-U drops a Release flags setting an older script left
#            in the build folder, so CMake's own comes back), warnings as
#            errors as in the release tree: the two share build/release, and
#            a setting that differed between them would recompile the whole
#            tree at each change from one script to the other
#   release  the same settings with every target (scripts/test)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer. The sanitizer trees
#            carry line tables only (-g1): a report still names file and line,
#            and the tree is a fraction of the size full debug information
#            takes. They are not optimised: with the undefined-behaviour checks
#            in, -O1 took about two thirds longer to compile a file than -O0,
#            and an optimiser can fold away an access the checks would catch.
#   tsan     ThreadSanitizer, only the programs whose code runs threads: the
#            platform's executors and main loop, the watch link with its
#            scripted watch, the analytics library with its collection and send
#            threads, and the browser page's server with its listener and
#            connection workers
#   fuzz     the fuzz targets and the whole app (the simulated device and
#            everything it links) built with clang, its libFuzzer and
#            AddressSanitizer + UndefinedBehaviorSanitizer, warnings as errors
#            and the lock annotations checked (-Wthread-safety): scripts/fuzz
#            fuzzes these targets, and scripts/test builds the same tree and
#            replays the corpora on it, so a change that breaks clang's build
#            fails CI. Line tables only (-g1).
#   alone    the release tree's flags with every file compiled on its own (no
#            batches) and no precompiled headers: only configured, for
#            scripts/compile-alone, which checks that each file compiles with
#            just what it includes (scripts/test)
select_tree() {  # <kind>
  local sanitized_flags="-O0 -g1"
  TREE_CC="" TREE_CXX="" TREE_TARGETS=()
  case "$1" in
    run) TREE_ARGS=(-DCMAKE_BUILD_TYPE=Release -UCMAKE_CXX_FLAGS_RELEASE -DKESTO_WERROR=ON) TREE_TARGETS=(kesto-device) ;;
    release) TREE_ARGS=(-DCMAKE_BUILD_TYPE=Release -UCMAKE_CXX_FLAGS_RELEASE -DKESTO_WERROR=ON) ;;
    alone)
      TREE_ARGS=(-DCMAKE_BUILD_TYPE=Release -UCMAKE_CXX_FLAGS_RELEASE -DKESTO_WERROR=ON -DKESTO_LIBRARY_BATCH=1
        -DKESTO_DEVICE_BATCH=1 -DKESTO_TEST_BATCH=1 -DKESTO_PCH=OFF)
      ;;
    asan)
      TREE_ARGS=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$sanitized_flags" -DKESTO_SANITIZE=ON
        -DKESTO_BENCH=OFF -DKESTO_WERROR=ON)
      ;;
    tsan)
      TREE_ARGS=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$sanitized_flags" -DKESTO_TSAN=ON
        -DKESTO_BENCH=OFF -DKESTO_WERROR=ON)
      TREE_TARGETS=(kesto_platform_tests kesto_profile_watch_tests kesto_WTDC_tests kesto_page_server_test)
      ;;
    fuzz)
      TREE_CC=clang TREE_CXX=clang++
      TREE_ARGS=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link"
        -DKESTO_SANITIZE=ON -DKESTO_LIBFUZZER=ON -DKESTO_BENCH=OFF -DKESTO_WERROR=ON)
      TREE_TARGETS=(kesto_fuzz_targets kesto-device)
      ;;
    *) echo "select_tree: no tree $1" >&2; return 1 ;;
  esac
}

# The tree's settings a line each, for scripts/build-cost.
tree_config() {  # <kind>
  select_tree "$1"
  printf 'arg %s\n' "${TREE_ARGS[@]}"
  ((${#TREE_TARGETS[@]} == 0)) || printf 'target %s\n' "${TREE_TARGETS[@]}"
  [ -z "$TREE_CC" ] || printf 'env CC=%s\nenv CXX=%s\n' "$TREE_CC" "$TREE_CXX"
}

# How many compiles a build runs at once: CMAKE_BUILD_PARALLEL_LEVEL when it
# is set (CMake's own setting, e.g. CMAKE_BUILD_PARALLEL_LEVEL=2 scripts/run),
# otherwise one a core, but no more than the memory free now holds at
# KESTO_JOB_MB each: the largest compile of any tree (a library batch of 32
# screens) peaks at about 0.9 GB (docs/PERFORMANCE.md), so a laptop's free
# memory, not its cores, sets the number there. Always at least one.
KESTO_JOB_MB=${KESTO_JOB_MB:-1024}
build_jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    [[ $CMAKE_BUILD_PARALLEL_LEVEL =~ ^[1-9][0-9]*$ ]] ||
      { echo "CMAKE_BUILD_PARALLEL_LEVEL is $CMAKE_BUILD_PARALLEL_LEVEL, not a number of jobs" >&2; return 1; }
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  local cores free_mb jobs
  cores=$(nproc)
  free_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || true)
  jobs=$cores
  if [ -n "$free_mb" ] && ((free_mb / KESTO_JOB_MB < jobs)); then
    jobs=$((free_mb / KESTO_JOB_MB))
  fi
  echo $((jobs < 1 ? 1 : jobs))
}

# Says once how many jobs the builds run and why.
tell_jobs() {  # <jobs>
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    echo "== $1 build jobs (CMAKE_BUILD_PARALLEL_LEVEL)"
  else
    echo "== $1 build jobs ($(nproc) cores, $(awk '/^MemAvailable:/ {printf "%.1f", $2 / 1048576}' /proc/meminfo) GB free" \
      "at $KESTO_JOB_MB MB a job; CMAKE_BUILD_PARALLEL_LEVEL=N sets it)"
  fi
}

# Configures the tree of `kind` in `dir`. A tree's first configure (about a
# minute: the compilers are tried, the packages found and every library's
# headers linked into its folder of the build tree) prints what it is doing
# as it goes, a line per library among them; later ones, a second or two, are
# quiet.
configure_tree() {  # <kind> <dir>
  select_tree "$1"
  local command=(env ${TREE_CC:+CC=$TREE_CC} ${TREE_CXX:+CXX=$TREE_CXX} cmake -S . -B "$2" -G Ninja "${TREE_ARGS[@]}")
  if [ -f "$2/CMakeCache.txt" ]; then
    "${command[@]}" >/dev/null
  else
    echo "== configuring $2 (the first time takes about a minute)"
    "${command[@]}"
  fi
}

# Configures the tree of `kind` in `dir` and builds its targets with `jobs`
# compiles at once (build_jobs when not given).
build_tree() {  # <kind> <dir> [jobs]
  local jobs
  jobs=${3:-$(build_jobs)}
  configure_tree "$1" "$2"
  if ((${#TREE_TARGETS[@]})); then
    cmake --build "$2" --parallel "$jobs" --target "${TREE_TARGETS[@]}"
  else
    cmake --build "$2" --parallel "$jobs"
  fi
}

install_packages() {
  local missing=()
  for p in "${KESTO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "== installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    # Through env, so the setting survives sudo's cleaned environment.
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}
