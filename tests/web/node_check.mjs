// The Node.js the browser tests need is the one playwright-core declares. An older one is named and
// refused here, before playwright-core is loaded: imported first, this module runs first.
import fs from 'node:fs';

// What is wrong with running Node.js `running` where `engines` (package.json's field) asks for a
// version: null when nothing is.
export function nodeProblem(engines, running) {
  const wanted = /^>=\s*(\d+(?:\.\d+){0,2})$/.exec((engines ?? '').trim());
  if (!wanted) return `playwright-core asks for Node.js "${engines}", which this check does not read`;
  const parts = text => text.split('.').map(Number).concat([0, 0, 0]).slice(0, 3);
  const need = parts(wanted[1]), have = parts(running);
  for (let i = 0; i < 3; ++i) {
    if (have[i] > need[i]) return null;
    if (have[i] < need[i]) return `the browser tests need Node.js ${wanted[1]} or newer (for playwright-core); this is Node.js ${running}`;
  }
  return null;
}

const manifest = new URL('./node_modules/playwright-core/package.json', import.meta.url);
if (!fs.existsSync(manifest)) {
  console.error('playwright-core is not installed in tests/web: scripts/install-deps web installs it (npm ci)');
  process.exit(1);
}
const problem = nodeProblem(JSON.parse(fs.readFileSync(manifest, 'utf8')).engines?.node, process.versions.node);
if (problem) {
  console.error(`${problem}, at ${process.execPath}`);
  process.exit(1);
}
