# Shared by scripts/run, scripts/test and scripts/bench: installs what is missing,
# builds both builds, and prepares a throw-away Wine prefix on a virtual screen.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${DORMERO_BUILD:-$ROOT/build}
JOBS=$(nproc 2>/dev/null || echo 2)

APT_PACKAGES=(cmake ninja-build g++ googletest nlohmann-json3-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64 wine xvfb x11-utils imagemagick xdotool python3 openssl
  clang libclang-rt-dev fonts-wqy-microhei)
# Only scripts/package and its tests need these: the MSI, the signatures (with
# a key on a PKCS#11 token through OpenSSL's engine; SoftHSM stands in for the
# token in the signing test), the zip, and YAML for checking the manifests.
PACKAGE_APT_PACKAGES=(wixl msitools osslsigncode zip libengine-pkcs11-openssl softhsm2 python3-yaml)

log() { printf '==> %s\n' "$*" >&2; }

# ccache speeds up rebuilds where it is installed; the builds do not need it.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Installs what is missing of APT_PACKAGES and of any further names given.
ensure_packages() {
  local missing=()
  for p in "${APT_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # With the recommended packages: Wine wants its fonts and helpers.
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build_native() {
  log "native build"
  cmake -S "$ROOT" -B "$BUILD/native" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD/native" -j "$JOBS"
}

# The same native tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
build_sanitized() {
  log "native build with sanitizers"
  cmake -S "$ROOT" -B "$BUILD/sanitize" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$BUILD/sanitize" -j "$JOBS"
}

# The fuzz targets of tests/fuzz: clang with libFuzzer and the sanitizers, in a
# build folder of its own so that the g++ builds stay as they are.
build_fuzz() {
  log "fuzz targets (clang, libFuzzer)"
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDORMERO_FUZZ=ON >/dev/null
  cmake --build "$BUILD/fuzz" -j "$JOBS"
}

# Runs every fuzz target over a copy of its seed corpus for a few seconds
# (FUZZ_SECONDS); a finding (crash, sanitizer report, leak) fails it.
fuzz_smoke() {
  local seconds=${FUZZ_SECONDS:-5} status=0 target name work
  work=$(mktemp -d)
  for target in "$BUILD"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target" _fuzz)
    mkdir -p "$work/$name"
    cp "$ROOT/tests/fuzz/corpus/$name/"* "$work/$name/" 2>/dev/null || true
    log "fuzz $name (${seconds}s)"
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=0 \
        -artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1); then
      tail -n 40 "$work/$name.log" >&2
      log "fuzz target $name found a fault; the input is in $work"
      status=1
    fi
  done
  [ $status -eq 0 ] && rm -rf "$work"
  return $status
}

build_windows() {
  log "windows build (MinGW-w64)"
  cmake -S "$ROOT" -B "$BUILD/windows" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" >/dev/null
  cmake --build "$BUILD/windows" -j "$JOBS"
}

XVFB_PID=""
stop_screen() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}

# A virtual screen when none is set, and one Wine prefix for this run.
start_wine() {
  export WINEDEBUG=-all
  export WINEPREFIX="${DORMERO_WINEPREFIX:-$BUILD/wineprefix}"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      break
    done
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  trap stop_screen EXIT
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating the Wine prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  cjk_fonts
}

# Chinese texts under Wine: the fonts the Chinese language file and the system's
# dialog fonts name have no Chinese characters here, so they are replaced by, and
# linked to, the free font installed with the packages. Once per prefix.
CJK_FONT="WenQuanYi Micro Hei"
CJK_FONT_FILE="wqy-microhei.ttc"
cjk_fonts() {
  local mark="$WINEPREFIX/.dormero-cjk-fonts" reg
  [ -f "$mark" ] && return 0
  reg=$(mktemp --suffix=.reg)
  python3 - "$reg" "$CJK_FONT" "$CJK_FONT_FILE" <<'PY'
import sys
path, face, file = sys.argv[1:4]
def multi(*values):
    data = ("\0".join(values) + "\0\0").encode("utf-16-le")
    return "hex(7):" + ",".join("%02x" % b for b in data)
lines = ["Windows Registry Editor Version 5.00", "",
         "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
for name in ("Microsoft YaHei", "SimSun", "NSimSun", "SimHei"):
    lines.append('"%s"="%s"' % (name, face))
lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]"]
for name in ("Tahoma", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Segoe UI", "Arial"):
    lines.append('"%s"=%s' % (name, multi("%s,%s" % (file, face))))
open(path, "w", encoding="utf-16").write("\r\n".join(lines) + "\r\n")
PY
  if wine regedit /S "$reg" >/dev/null 2>&1; then
    wineserver -w
    touch "$mark"
  else
    log "the Chinese font settings could not be written; Chinese texts may show boxes"
  fi
  rm -f "$reg"
}
