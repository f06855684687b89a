// Probe of the web page in headless Chromium (not run by the tests): the gzipped size of what
// the page loads beside an emcc "hello", navigation to the first picture beside a program that
// draws one canvas frame and a blank page (interleaved, run by run), the title fade's frames and
// length, animation frames asked for and pictures put while an answer waits, and key to changed
// picture. The floors are built here with the same emcc (bench/web_floors.mjs).
//
//   make web && (cd web/tests && npm ci) && OBC_WEB_DIR=build-web node bench/web_page_probe.mjs [runs=5]
import {rm, readFile} from 'node:fs/promises';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {buildDir, fontGlyphs, openPage, sleep, startBrowser, waitForText} from '../web/tests/page.mjs';
import {serve} from '../web/tests/serve.mjs';
import {canvasText, programText} from '../web/tests/program_texts.mjs';
import {buildFloors} from './web_floors.mjs';

const runs = Number(process.argv[2] || 5);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const ms = (value) => `${value.toFixed(1)} ms`;

const gz = async (dir, name) => gzipSync(await readFile(join(dir, name)), {level: 9}).length;
const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;

async function sizes(floors) {
  const wasm = await gz(buildDir, 'obc-appgen.wasm');
  const script = await gz(buildDir, 'obc-appgen.js');
  const page = (await gz(buildDir, 'index.html')) + (await gz(buildDir, 'page.css'));
  const helloWasm = await gz(floors, 'hello.wasm');
  const helloScript = await gz(floors, 'hello.js');
  const ours = wasm + script;
  const hello = helloWasm + helloScript;
  console.log(`gzipped (-9): wasm ${wasm} B + script ${script} B = ${kB(ours)}; the page's ` +
              `own HTML and style ${page} B more (target <= 36 kB)`);
  console.log(`  floor, emcc -Os hello: wasm ${helloWasm} B + script ${helloScript} B = ` +
              `${kB(hello)}; ratio ${(ours / hello).toFixed(2)}`);
}

// Navigation to the first picture put on the canvas (the performance clock starts at the
// navigation), or for the blank page to its load event.
async function firstPicture(session, url) {
  const {page} = await openPage(session, url);
  const at = await page.evaluate(() => new Promise((resolve) => {
    const seen = () => {
      const frames = window.obcRecord.frames;
      if (frames.length > 0) {
        resolve(frames[0].at);
      } else if (!document.getElementById('screen') && document.readyState === 'complete') {
        resolve(performance.getEntriesByType('navigation')[0].loadEventEnd);
      } else {
        setTimeout(seen, 5);
      }
    };
    seen();
  }));
  await page.close();
  return at;
}

async function firstPictures(session, floorUrl) {
  const times = {ours: [], frame: [], blank: []};
  for (let i = 0; i < runs; ++i) {
    times.ours.push(await firstPicture(session, session.server.url));
    times.frame.push(await firstPicture(session, floorUrl + 'frame.html'));
    times.blank.push(await firstPicture(session, floorUrl + 'blank.html'));
  }
  const ours = median(times.ours);
  const frame = median(times.frame);
  const blank = median(times.blank);
  console.log(`navigation to the first picture (median of ${runs}, interleaved): ${ms(ours)}; ` +
              `one-frame emcc -Os canvas program ${ms(frame)} (ratio ${(ours / frame).toFixed(2)}, ` +
              `target <= 1.15); blank page loaded ${ms(blank)} (ratio ` +
              `${(ours / blank).toFixed(2)})`);
}

// One load: navigation to the first picture, to the first credit drawn, and the title fade.
async function loadRun(session, glyphs) {
  const {page} = await openPage(session);
  // Reading the canvas back takes the page's main thread for a while: not during the fade.
  await sleep(3500);
  await waitForText(page, glyphs, programText('kDistroLine'));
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
  await waitForText(page, glyphs, programText('kDistroLine'));
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await waitForText(page, glyphs, canvasText('kCoderFormTitle'));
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

const floors = await buildFloors();
const floorServer = await serve(floors);
const session = await startBrowser();
try {
  const glyphs = await fontGlyphs();
  await sizes(floors);
  await firstPictures(session, floorServer.url);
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
  await floorServer.close();
  await rm(floors, {recursive: true});
}
