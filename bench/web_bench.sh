#!/usr/bin/env bash
# The browser build in headless Chromium: navigation to the first complete frame, an idle tab's
# cost, and a click to the frame that shows it. See web_bench.mjs.
#
# usage: web_bench.sh [BIN_DIR]      (the page from $WEB_BUILD, default build-web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/web_bench.mjs" "${WEB_BUILD:-$here/../build-web}"
