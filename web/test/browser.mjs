// The browser test: headless Chromium (Debian's, driven by playwright-core) plays the page
// on a phone viewport with touch. It drags the floating joystick to walk to the start
// money, checks the wallet changes, reloads and finds the wallet in the save, takes a
// screenshot, and measures the first frame and the frame rate at 1080x1920. Skips with a
// message where no browser can run.
import { accessSync, constants, existsSync, mkdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const page_dir = join(root, 'build/web');
const out_dir = join(root, 'build/web-test');
let passed = 0, failed = 0;

function skip(why) {
  console.log(`browser test: skipped: ${why}`);
  console.log('web: 0 passed, 0 failed, 1 skipped');
  process.exit(0);
}

function findBrowser() {
  if (process.env.MEADOW_CHROMIUM) return process.env.MEADOW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      try { accessSync(join(dir, name), constants.X_OK); return join(dir, name); } catch {}
    }
  return null;
}

function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  ok ? passed++ : failed++;
  return ok;
}

async function until(page, what, fn, arg, timeout) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 100 });
    return true;
  } catch {
    return false;
  }
}

const ready = () => window.Module && Module.meadow && Module.meadow.firstFrameAt > 0;
const report = () => Module.meadow.report();

// A finger put down, moved and held on the page's canvas, through the browser's own touch
// events (what a phone sends).
async function drag(cdp, from, to, seconds) {
  const point = p => [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  const steps = 8;
  for (let i = 1; i <= steps; i++) {
    const p = [from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await new Promise(r => setTimeout(r, 30));
  }
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(to) });
    await new Promise(r => setTimeout(r, 100));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function frameRate(page, seconds) {
  return page.evaluate(s => new Promise(resolve => {
    let frames = 0;
    const start = performance.now();
    const tick = t => {
      frames++;
      if (t - start < s * 1000) requestAnimationFrame(tick);
      else resolve(frames / ((t - start) / 1000));
    };
    requestAnimationFrame(tick);
  }), seconds);
}

const browserPath = findBrowser();
if (!browserPath) skip('no chromium on PATH (install Debian\'s chromium, or set MEADOW_CHROMIUM)');
if (!existsSync(join(page_dir, 'index.html'))) {
  console.error('browser test: no page in build/web; run make web');
  process.exit(1);
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
// Chromium's sandbox refuses to run as root; only then is it turned off.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
let browser;
try {
  browser = await chromium.launch({ executablePath: browserPath, headless: true, args, timeout: 60000 });
} catch (e) {
  skip(`chromium cannot run here (${String(e.message).split('\n')[0]})`);
}

const server = await serve(page_dir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
mkdirSync(out_dir, { recursive: true });
const logs = [];
try {
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  const page = await phone.newPage();
  page.on('console', m => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', e => logs.push(`page error: ${e.message}`));
  await page.goto(url);
  const shown = await until(page, 'first frame', ready, null, 90000);
  check('the page draws its first frame', shown);
  if (!shown) throw new Error('no first frame');
  const firstFrame = await page.evaluate(() => Module.meadow.firstFrameAt);
  console.log(`first frame ${(firstFrame / 1000).toFixed(2)} s after navigation`);
  check('the navigation package is loaded', await page.evaluate(() => Module.meadow.navigation));
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check('the canvas follows the viewport and pixel density', canvas[0] === 780 && canvas[1] === 1688,
    `${canvas[0]}x${canvas[1]}`);

  // The loader hands over to the shop.
  check('the shop is loaded', await until(page, 'shop', () => Module.meadow.report().money !== null,
    null, 60000));
  const before = (await page.evaluate(report)).money;
  const audio = () => page.evaluate(() => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx ? ctx.state : 'none';
  });
  const audioBefore = await audio();

  // The floating joystick appears under the finger; dragging left walks to the start money.
  const cdp = await phone.newCDPSession(page);
  let after = before;
  for (let i = 0; i < 3 && after === before; i++) {
    await drag(cdp, [195, 600], [135, 600], 1.5);
    await until(page, 'wallet', b => Module.meadow.report().money !== b, before, 4000);
    after = (await page.evaluate(report)).money;
  }
  check('dragging the joystick changes the wallet', after !== before, `${before} -> ${after}`);
  check('the first touch unlocks the sound', (await audio()) === 'running',
    `${audioBefore} -> ${await audio()}`);

  // The save reaches IndexedDB on the page's interval; the reload reads it back.
  const saves = await page.evaluate(() => Module.meadow.saves);
  check('the save is stored', await until(page, 'save', n => Module.meadow.saves > n, saves, 15000));

  // Hidden, the page stands still and stores the save at once; shown again, it plays on.
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const gameTime = async () => (await page.evaluate(report)).gameSeconds;
  const savesBeforeHide = await page.evaluate(() => Module.meadow.saves);
  await setHidden(true);
  check('hiding the page stores the save', await until(page, 'save on hide',
    n => Module.meadow.saves > n, savesBeforeHide, 3000));
  const hiddenAt = await gameTime();
  await page.waitForTimeout(1000);
  const hiddenLater = await gameTime();
  await setHidden(false);
  await page.waitForTimeout(1000);
  const shownLater = await gameTime();
  check('a hidden page pauses the game', hiddenLater === hiddenAt && shownLater > hiddenLater,
    `game time ${hiddenAt} -> ${hiddenLater} hidden, ${shownLater} shown again`);

  const stored = (await page.evaluate(report)).money;
  await page.reload();
  await until(page, 'first frame', ready, null, 90000);
  await until(page, 'shop', () => Module.meadow.report().money !== null, null, 60000);
  const reloaded = (await page.evaluate(report)).money;
  check('the wallet survives a reload', reloaded === stored, `${stored} -> ${reloaded}`);

  await page.waitForTimeout(1000);
  await page.screenshot({ path: join(out_dir, 'phone.png') });
  console.log(`screenshot ${join(out_dir, 'phone.png')}`);
  check('the page logs no error', !logs.some(l => l.startsWith('page error') || l.startsWith('error')),
    logs.filter(l => /error/i.test(l)).slice(0, 5).join(' | '));
  await phone.close();

  // Figures: frame rate with a 1080x1920 canvas.
  const big = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  const bigPage = await big.newPage();
  await bigPage.goto(url);
  if (await until(bigPage, 'first frame', ready, null, 90000)) {
    await until(bigPage, 'shop', () => Module.meadow.report().money !== null, null, 60000);
    await bigPage.waitForTimeout(2000);
    const fps = await frameRate(bigPage, 5);
    const size = await bigPage.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    console.log(`frame rate ${fps.toFixed(1)} fps at ${size[0]}x${size[1]} (headless Chromium)`);
  }
  await big.close();
} catch (e) {
  check('the browser test runs to its end', false, e.message);
} finally {
  if (failed) console.log(logs.slice(-30).join('\n'));
  await browser.close();
  server.close();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
