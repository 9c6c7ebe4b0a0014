#!/usr/bin/env bash
# scripts/install-deps against a stand-in apt on a machine where nothing is installed: it says in
# a few lines what it installs (the packages, how many, the log), keeps apt's output in the log it
# names, shows the end of that log when apt fails, and takes Debian's Node.js only where none is
# on PATH.
#
# usage: install_deps.sh
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# A PATH of the plain tools the script uses, and stand-ins for dpkg-query, apt-get and sudo.
mkdir "$work/bin"
for tool in bash env grep sort fold sed mktemp mkdir cat id stat tail dirname timeout; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt-calls"
case " \$* " in
  *" -s "*) for p in "\$@"; do case \$p in -*|*=*|install) ;; *) echo "Inst \$p"; echo "Inst lib\$p"; esac; done ;;
  *" install "*) i=0; while [ \$i -lt 1000 ]; do echo "Unpacking package \$i"; i=\$((i + 1)); done
                 [ -e "$work/apt-fails" ] && { echo "E: the stand-in apt gives up"; exit 100; } ;;
  *) echo "Reading package lists..." ;;
esac
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
printf '#!/bin/sh\nexit 0\n' >"$work/node"
chmod +x "$work/bin"/* "$work/node"

deps() {  # deps OUT TASK...: with PATH the stand-ins
  local out=$1
  shift
  PATH="$work/bin" DEPS_LOG="$work/logs/deps.log" bash "$source_dir/scripts/install-deps" "$@" >"$out" 2>&1
}

deps "$work/out" test || fail "install-deps test: $(cat "$work/out")"
lines=$(wc -l <"$work/out")
[ "$lines" -le 5 ] || fail "install-deps said $lines lines: $(head -n 10 "$work/out")"
count=$(sed -n 's/^Installing \([0-9]*\) Debian packages, \([0-9]*\) with what they need.*/\1 \2/p' "$work/out")
wanted=$(sed -n '2,$p' "$work/out" | wc -w)
[ "$count" = "$wanted $((2 * wanted))" ] || fail "the counts said ($count) are not those of the $wanted names: $(cat "$work/out")"
grep -q "apt's output: $work/logs/deps.log" "$work/out" || fail "the log is not named: $(cat "$work/out")"
[ "$(grep -c '^Unpacking' "$work/logs/deps.log")" -eq 1000 ] || fail "apt's output is not all in the log"
for p in cmake libsdl2-dev libgtest-dev xvfb clang-tidy; do
  grep -qw -- "$p" "$work/out" || fail "$p is not among the packages said"
done
echo "ok: a few lines name the packages, their counts and the log, which holds apt's output"

touch "$work/apt-fails"
if deps "$work/out" run; then fail "install-deps ended well although apt failed"; fi
grep -q "the stand-in apt gives up" "$work/out" || fail "the end of the log is not shown: $(cat "$work/out")"
grep -q "$work/logs/deps.log" "$work/out" || fail "the failing log is not named"
rm "$work/apt-fails"
echo "ok: a failing apt is told, with the end of its log"

# The browser part: Debian's nodejs and npm only without a node of another origin on PATH.
deps "$work/out" web || fail "install-deps web: $(cat "$work/out")"
grep -qw nodejs "$work/out" && grep -qw npm "$work/out" || fail "no node on PATH, but Debian's is not wanted: $(cat "$work/out")"
ln -s "$work/node" "$work/bin/node"
ln -s "$work/node" "$work/bin/npm"
deps "$work/out" web || fail "install-deps web with a node: $(cat "$work/out")"
grep -qw -e nodejs -e npm "$work/out" && fail "a node is on PATH, but Debian's is wanted too: $(cat "$work/out")"
grep -qw chromium "$work/out" || fail "chromium is not wanted for the browser test"
echo "ok: Debian's Node.js is taken only where none is on PATH"
