// Probe of the web page in headless Chromium (not run by the tests): page load to the first
// frame, the gzipped size of what the page loads, the title fade's frames and length, animation
// frames asked for and pictures put while an answer waits, and key to changed picture.
//
//   make web && (cd web/tests && npm ci) && OBC_WEB_DIR=build-web node bench/web_page_probe.mjs [runs=5]
import {readFile} from 'node:fs/promises';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {buildDir, fontGlyphs, openPage, sleep, startBrowser, waitForText} from '../web/tests/page.mjs';

const runs = Number(process.argv[2] || 5);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const ms = (value) => `${value.toFixed(1)} ms`;

async function sizes() {
  const gz = async (name) => gzipSync(await readFile(join(buildDir, name)), {level: 9}).length;
  const wasm = await gz('obc-appgen.wasm');
  const script = await gz('obc-appgen.js');
  const page = (await gz('index.html')) + (await gz('page.js')) + (await gz('page.css'));
  console.log(`gzipped: wasm ${wasm} B + program script ${script} B = ${wasm + script} B ` +
              `(${((wasm + script) / 1024).toFixed(1)} kB); page's own files ${page} B; ` +
              `target <= 64 kB for wasm + script`);
}

// One load: navigation to the first picture, to the first credit drawn, and the title fade.
async function loadRun(session, glyphs) {
  const {page} = await openPage(session);
  // Reading the canvas back takes the page's main thread for a while: not during the fade.
  await sleep(3500);
  await waitForText(page, glyphs, '     aPPLY FoR DiSTRo          ');
  const frames = await page.evaluate(() => window.obcRecord.frames);
  const first = frames.findIndex((frame) => frame.red > 0);
  // The first credit frame, then one frame a palette write: the selector's picture comes 159
  // frames after the first credit frame.
  const fade = frames[first + 159].at - frames[first].at;
  await page.close();
  return {firstFrame: frames[0].at, firstCredit: frames[first].at, fade,
          fadeFrames: frames.slice(first, first + 159).length};
}

async function answerRun(session, glyphs) {
  const {page} = await openPage(session);
  await waitForText(page, glyphs, '     aPPLY FoR DiSTRo          ');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await waitForText(page, glyphs, '\xB3Coder Infoform\xB3');
  await sleep(300);

  // Idle in an answer: nothing but the cursor's blink.
  const idle = await page.evaluate(async () => {
    const record = window.obcRecord;
    const frames = record.frames.length;
    const asked = record.animationFrames.length;
    await new Promise((resolve) => setTimeout(resolve, 5000));
    return {
      animationFrames: record.animationFrames.length - asked,
      pictures: record.frames.slice(frames).map((frame) => frame.rect),
    };
  });
  const cells = idle.pictures.every((rect) => rect[2] === 8 && rect[3] === 16);
  console.log(`idle in an answer, 5 s: ${idle.animationFrames} animation frames asked for; ` +
              `${idle.pictures.length} pictures put, ${cells ? 'each one cell (the cursor)' : 'not all the cursor cell'}`);

  // Key to changed picture, and to the display's next frame: a frame clock of the probe's own.
  await page.evaluate(() => {
    window.probeFrames = [];
    const tick = (at) => {
      window.probeFrames.push(at);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const presses = 40;
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.type(String.fromCharCode(97 + (i % 26)));
    await sleep(70 + (i % 7) * 3);
  }
  await sleep(200);
  const {keys, frames, ticks} = await page.evaluate(() => ({
    keys: window.obcRecord.keys, frames: window.obcRecord.frames, ticks: window.probeFrames,
  }));
  const delays = [];
  const shown = [];
  let withinFrame = 0;
  for (const key of keys.slice(-presses)) {
    const put = frames.find((frame) => frame.at >= key.at);
    delays.push(put.at - key.at);
    // The display's first frame after the picture was put is the one that shows it.
    const showing = ticks.find((tick) => tick >= put.at);
    shown.push(showing - key.at);
    if (ticks.find((tick) => tick >= key.at) === showing) {
      ++withinFrame;
    }
  }
  console.log(`key to changed picture put on the canvas (${presses} keys): median ` +
              `${ms(median(delays))}, max ${ms(Math.max(...delays))}`);
  console.log(`key to the display frame that shows it: median ${ms(median(shown))}, max ` +
              `${ms(Math.max(...shown))}; shown in the very next frame for ${withinFrame} of ` +
              `${presses} keys (target: within one frame, 16.7 ms)`);
  await page.close();
}

const session = await startBrowser();
try {
  const glyphs = await fontGlyphs();
  await sizes();
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    loads.push(await loadRun(session, glyphs));
  }
  console.log(`page load to the first picture (median of ${runs}): ` +
              `${ms(median(loads.map((l) => l.firstFrame)))}, to the first credit: ` +
              `${ms(median(loads.map((l) => l.firstCredit)))} (target <= 100 ms)`);
  const fades = loads.map((l) => l.fade);
  console.log(`title fade: ${loads[0].fadeFrames} palette frames in ${ms(median(fades))} ` +
              `(median of ${runs}; min ${ms(Math.min(...fades))}, max ${ms(Math.max(...fades))}; ` +
              `target 2650 ms +- 5 %)`);
  await answerRun(session, glyphs);
} finally {
  await session.close();
}
