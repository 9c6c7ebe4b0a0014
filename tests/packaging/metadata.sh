#!/usr/bin/env bash
# What the package tells the world agrees with the program: AppStream's validator accepts the
# metainfo, which names the release the program is, and the package's version is that release.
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
