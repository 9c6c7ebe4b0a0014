// The Node.js version check compares numbers, not texts, and refuses what it cannot read.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { nodeProblem } from './node_check.mjs';

test('versions are compared part by part, as numbers', () => {
  const cases = [
    ['>=18', '18.20.4', true],
    ['>=18', '20.1.0', true],
    ['>=20', '18.20.4', false],
    ['>=18.19', '18.20.4', true],  // 20 > 19, although "2" < "9"
    ['>=18.19', '18.2.0', false],
    ['>= 18.0.1', '18.0.1', true],
    ['>=9', '10.0.0', true],
  ];
  for (const [engines, running, fits] of cases) {
    assert.equal(nodeProblem(engines, running) === null, fits, `${running} against ${engines}`);
  }
});

test('a refusal names the version needed and the one found', () => {
  assert.match(nodeProblem('>=20', '18.20.4'), /need Node\.js 20 or newer .*this is Node\.js 18\.20\.4/);
});

test('a requirement it cannot read is a problem, not a pass', () => {
  for (const engines of ['^18', '>=18 <22', '', undefined]) assert.notEqual(nodeProblem(engines, '99.0.0'), null);
});
