// Runs the emcc-built navigation tests (argv[2]) in node with the navigation wasm package
// loaded through the bridge, as the page does; the rest of argv goes to the tests.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { loadNavigation } from '../nav-bridge.js';

const require = createRequire(import.meta.url);
const entry = require.resolve('@recast-navigation/wasm/wasm');
const wasmBinary = fs.readFileSync(path.join(path.dirname(entry), 'recast-navigation.wasm.wasm'));
const started = performance.now();
const loaded = await loadNavigation({
  module: (await import('@recast-navigation/wasm/wasm')).default,
  wasmBinary,
});
if (!loaded) {
  console.error('web-nav-test: the navigation package did not load');
  process.exit(1);
}
console.log(`navigation package loaded in ${(performance.now() - started).toFixed(0)} ms` +
            `, corridor layout ${globalThis.meadowNav.corridorLayout ? 'checked' : 'not recognised'}`);
const test = process.argv[2];
process.argv.splice(2, 1);
require(path.resolve(test));
