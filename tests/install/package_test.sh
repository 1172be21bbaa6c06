#!/usr/bin/env bash
# Builds the Debian package from the build folder into a temporary folder and checks it as the
# distribution checks packages: lintian finds no error and no warning, and the package carries
# its copyright, its changelog and a compressed manual page for every program.
# Usage: package_test.sh <build folder>
set -euo pipefail
build="$1"

for tool in cpack lintian dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed: the package was not built and checked"
    exit 0
  fi
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  exit 1
}
deb=$(find "$tmp" -maxdepth 1 -name 'velmora_*.deb')
[ -n "$deb" ] || { echo "FAIL: cpack made no package" >&2; exit 1; }

# Information tags are advice; errors and warnings fail.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v -e '^I: ' -e 'root privileges' "$tmp/lintian.log")"

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
for f in ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz; do
  grep -qxF "$f" "$tmp/files" || fail "the package lacks $f"
done
for p in $(sed -n 's|^\./usr/bin/||p' "$tmp/files"); do
  grep -qxF "./usr/share/man/man1/$p.1.gz" "$tmp/files" || fail "no manual page for $p"
done
if grep -v '^\./usr/' "$tmp/files" | grep -vqx '\./'; then
  fail "files outside /usr: $(grep -v '^\./usr/' "$tmp/files" | grep -vx '\./')"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package built and checked: $(basename "$deb")"
