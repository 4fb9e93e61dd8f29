# Shared by scripts/test and scripts/run.

# Debian packages the build needs; only the missing ones are installed.
KESTO_PACKAGES=(cmake ninja-build g++ lld pkg-config ccache ca-certificates
  libssl-dev libcurl4-openssl-dev libsqlite3-dev libicu-dev libexpat1-dev
  nlohmann-json3-dev libcpp-httplib-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpango1.0-dev libcairo2-dev fonts-open-sans fonts-liberation2 fonts-font-awesome
  chromium python3 clang)

# The fuzz targets and the whole app (the simulated device and everything it
# links) built with clang, its libFuzzer and AddressSanitizer +
# UndefinedBehaviorSanitizer in build/fuzz, warnings as errors and the lock
# annotations checked (-Wthread-safety): scripts/fuzz fuzzes these targets,
# and scripts/test builds the same tree and replays the corpora on it, so a
# change that breaks clang's build fails CI. Line tables only (-g1): a report
# still names file and line.
build_fuzz_tree() {  # <jobs>
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DKESTO_SANITIZE=ON -DKESTO_LIBFUZZER=ON -DKESTO_BENCH=OFF \
    -DKESTO_WERROR=ON >/dev/null
  cmake --build build/fuzz --target kesto_fuzz_targets kesto-device --parallel "$1"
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
