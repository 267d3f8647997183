#!/usr/bin/env bash
# `make install`: the program directory of a build, without its tests, to
# PREFIX/lib/kest-atrium; the commands `modeler` and `modeldb-admin` in
# PREFIX/bin; the desktop entry and the icon in PREFIX/share. DESTDIR is
# prepended to every path written and to none recorded, so a package can be
# staged.
#   install.sh BUILD_BIN PREFIX [DESTDIR]
set -euo pipefail
bin="$(cd "$1" && pwd)"
prefix="$2"
destdir="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
case "$prefix" in
  /*) ;;
  *) echo "install: PREFIX must be an absolute path, not '$prefix'" >&2; exit 2 ;;
esac
[ -x "$bin/modeler" ] || { echo "install: no program in $bin; build first" >&2; exit 2; }

libdir="$prefix/lib/kest-atrium"
stage="$destdir$libdir"

# What the build makes for its own tests and its own build steps stays behind.
skip() {
  case "$1" in
    test_* | bench_* | fuzz_* | *test* | *Test* | *TEST* | fake* | Fake* | KELDzz* | kest-rc* | methgen | methpics) return 0 ;;
    machine.reg* | user.reg* | *.lock) return 0 ;;
  esac
  return 1
}

rm -rf "$stage"
mkdir -p "$stage"
for f in "$bin"/*; do
  name="$(basename "$f")"
  skip "$name" && continue
  cp -a "$f" "$stage/"
done
install -m 0755 "$here/../modeler/first-run.sh" "$stage/first-run.sh"

# The COM servers register into the installed program directory's own
# registry, with the paths they will have once DESTDIR is gone.
reg="$(mktemp -d)"
trap 'rm -rf "$reg"' EXIT
for so in "$stage"/*.so; do
  symbols="$(nm -D --defined-only "$so" 2>/dev/null || true)"
  grep -qw DllRegisterServer <<<"$symbols" || continue
  KEST_REGISTRY_DIR="$reg" KEST_HEADLESS=1 ASAN_OPTIONS=detect_leaks=0 "$stage/regsvr" /s "$so"
done
if [ -f "$reg/machine.reg" ]; then
  if [ -n "$destdir" ]; then
    sed "s|\"$stage/|\"$libdir/|g" "$reg/machine.reg" >"$stage/machine.reg"
  else
    cp "$reg/machine.reg" "$stage/machine.reg"
  fi
fi

# The command starts the profile's first-run step, then the program.
mkdir -p "$destdir$prefix/bin"
cat >"$destdir$prefix/bin/modeler" <<EOF
#!/usr/bin/env bash
# Enters the profile and the demonstration database on first start, then starts the program.
set -e
"$libdir/first-run.sh" "$libdir" >&2
exec "$libdir/modeler" "\$@"
EOF
chmod 0755 "$destdir$prefix/bin/modeler"
ln -sfn "$libdir/modeldb-admin" "$destdir$prefix/bin/modeldb-admin"

install -D -m 0644 "$here/kest-atrium-modeler.desktop" "$destdir$prefix/share/applications/kest-atrium-modeler.desktop"
install -D -m 0644 "$here/kest-atrium.svg" "$destdir$prefix/share/icons/hicolor/scalable/apps/kest-atrium.svg"
echo "installed to $destdir$prefix"
