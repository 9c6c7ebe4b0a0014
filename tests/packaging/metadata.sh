#!/usr/bin/env bash
# What the package tells the world agrees with the program: AppStream's validator accepts the
# metainfo, which names the release the program is; the package is that release, and it
# build-depends on what the build needs.
#
# usage: metadata.sh BIN_DIR BUILD_DIR
set -euo pipefail
bin=$1 build=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
command -v appstreamcli >/dev/null || fail "appstreamcli is needed (scripts/install-deps installs it)"

version=$("$bin/tessera" --version | sed -n 's/^tessera //p')
[ -n "$version" ] || fail "tessera --version names no version"
metainfo=$build/packaging/org.tessera.Tessera.metainfo.xml
said=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli: $said"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
echo "ok: AppStream's validator accepts the metainfo of release $version"

package=$(sed -n '1s/^tessera (\([^)]*\)).*/\1/p' "$top/debian/changelog")
[ "$package" = "$version-1" ] || fail "debian/changelog packages $package, but the program is $version"
echo "ok: the package's version is $package"

# The package builds with what `make run` installs: every library and data package of that list
# is a build dependency (the compiler, make and cmake come with debhelper and build-essential;
# ccache is only used when it is there).
run_packages=$(sed -n 's/^run_packages=(\(.*\))$/\1/p' "$top/scripts/install-deps")
[ -n "$run_packages" ] || fail "scripts/install-deps has no run_packages"
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$top/debian/control" | tr ',' '\n' |
  sed 's/^Build-Depends://; s/([^)]*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$')
for p in $run_packages; do
  case $p in make | g++ | cmake | pkg-config | ccache) continue ;; esac
  grep -qx "$p" <<<"$build_depends" || fail "debian/control does not build-depend on $p, which the build needs"
done
echo "ok: debian/control build-depends on everything the build needs"
