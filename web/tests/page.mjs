// Helpers of the page tests: the built page served on 127.0.0.1, headless Chromium driven by
// puppeteer-core, the canvas read back as cells of the console font, and pictures drawn from the
// font to compare the canvas with.
import {mkdtemp, readFile, readdir} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gunzipSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

export const kWidth = 640;
export const kHeight = 480;
export const kColumns = 80;
export const kRows = 30;

// The 16 colours of the VGA palette as the canvas shows them (6-bit levels 0, 21, 42, 63 become
// 0, 85, 170, 255).
export const kVgaColours = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
  [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
  [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
];

export const buildDir = process.env.OBC_WEB_DIR;
if (!buildDir) {
  throw new Error('OBC_WEB_DIR must name the built page (build-web)');
}
const fontFile = process.env.OBC_WEB_FONT || '/usr/share/consolefonts/default8x16.psf.gz';
const chromium = process.env.OBC_CHROMIUM || '/usr/bin/chromium';

// The glyphs of the font the page packs: a PSF1 font whose first 256 glyphs are in code page 437
// order, 16 bytes each after the 4-byte header.
export async function fontGlyphs() {
  const bytes = gunzipSync(await readFile(fontFile));
  if (bytes[0] !== 0x36 || bytes[1] !== 0x04 || bytes[3] !== 16) {
    throw new Error(`${fontFile} is not a PSF1 font of 8x16 glyphs`);
  }
  return Array.from({length: 256}, (_, b) => bytes.subarray(4 + 16 * b, 4 + 16 * (b + 1)));
}

// Records, in the page, every picture put on the canvas (its time, the part put, the brightest
// red of the title's top credit on row 1, columns 28 to 52), every animation frame asked for,
// every key going down, and each beep: a tone played or a flash of the canvas.
function recorder() {
  window.obcRecord = {frames: [], animationFrames: [], keys: [], tones: 0, flashes: 0};
  const tone = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    ++window.obcRecord.tones;
    return tone.apply(this, arguments);
  };
  document.addEventListener('DOMContentLoaded', () => {
    const canvas = document.getElementById('screen');
    new MutationObserver(() => {
      if (canvas.classList.contains('flash')) {
        ++window.obcRecord.flashes;
      }
    }).observe(canvas, {attributes: true, attributeFilter: ['class']});
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x, y, w, h) {
    let red = 0;
    for (let py = 0; py < 16; ++py) {
      for (let px = 27 * 8; px < 52 * 8; ++px) {
        red = Math.max(red, image.data[(py * image.width + px) * 4]);
      }
    }
    window.obcRecord.frames.push({at: performance.now(), red, rect: [x, y, w, h]});
    return put.apply(this, arguments);
  };
  const ask = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    window.obcRecord.animationFrames.push(performance.now());
    return ask.call(window, callback);
  };
  document.addEventListener('keydown', (event) => {
    window.obcRecord.keys.push({at: event.timeStamp, key: event.key});
  }, true);
}

export async function startBrowser() {
  const server = await serve(buildDir);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'],
  });
  return {
    server,
    browser,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// A new page of the served program (or of `file`), with its recorder, and a directory its
// downloads go to.
export async function openPage(session, file = '') {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  const downloads = await mkdtemp(join(tmpdir(), 'obc-web-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.setViewport({width: 1400, height: 1000});
  await page.evaluateOnNewDocument(recorder);
  await page.goto(file || session.server.url);
  return {page, errors, downloads};
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function colourAt(pixels, x, y) {
  const i = (y * kWidth + x) * 4;
  return [pixels[i], pixels[i + 1], pixels[i + 2]];
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// The canvas read back as 30 rows of code page 437 bytes (one character a byte in each string)
// and the colour of each cell's ink. A cell whose set pixels match no glyph reads as '?'.
export function readCells(pixels, glyphs) {
  const byPattern = new Map();
  for (let b = 255; b >= 0; --b) {
    byPattern.set(Buffer.from(glyphs[b]).toString('hex'), b);
  }
  byPattern.set(Buffer.alloc(16).toString('hex'), 32);
  const rows = [];
  const inks = [];
  for (let row = 0; row < kRows; ++row) {
    let text = '';
    const rowInks = [];
    for (let column = 0; column < kColumns; ++column) {
      const pattern = Buffer.alloc(16);
      let ink = null;
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          const colour = colourAt(pixels, column * 8 + x, row * 16 + y);
          if (!same(colour, [0, 0, 0])) {
            pattern[y] |= 0x80 >> x;
            ink = colour;
          }
        }
      }
      const glyph = byPattern.get(pattern.toString('hex'));
      text += String.fromCharCode(glyph === undefined ? 0x3f : glyph);
      rowInks.push(ink);
    }
    rows.push(text);
    inks.push(rowInks);
  }
  return {rows, inks};
}

export async function readScreen(page, glyphs) {
  return readCells(await canvasPixels(page), glyphs);
}

// The picture of cells drawn in the font: `cells(row, column)` gives [byte, colour] for each
// cell, rows and columns from 1; `cursor` [row, column, colour] draws an underline cursor
// (the cell's two bottom pixel rows).
export function drawPicture(glyphs, cells, cursor = null) {
  const pixels = Buffer.alloc(kWidth * kHeight * 4);
  for (let row = 1; row <= kRows; ++row) {
    for (let column = 1; column <= kColumns; ++column) {
      const [byte, colour] = cells(row, column);
      const underline = cursor && cursor[0] === row && cursor[1] === column;
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          const set = (glyphs[byte][y] & (0x80 >> x)) !== 0 || (underline && y >= 14);
          const rgb = set ? (underline && y >= 14 ? cursor[2] : colour) : [0, 0, 0];
          const i = (((row - 1) * 16 + y) * kWidth + (column - 1) * 8 + x) * 4;
          pixels[i] = rgb[0];
          pixels[i + 1] = rgb[1];
          pixels[i + 2] = rgb[2];
          pixels[i + 3] = 255;
        }
      }
    }
  }
  return pixels;
}

// Waits until the screen shows `text` on some row; the screen as last read.
export async function waitForText(page, glyphs, text, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const screen = await readScreen(page, glyphs);
    if (screen.rows.some((row) => row.includes(text))) {
      return screen;
    }
    if (Date.now() > until) {
      throw new Error(`the screen never showed "${text}"; it shows:\n${screen.rows.join('\n')}`);
    }
    await sleep(50);
  }
}

// Waits until the page shows how the run ended; that text.
export async function waitForEnd(page, timeoutMs = 30000) {
  await page.waitForSelector('#end:not([hidden])', {timeout: timeoutMs});
  return page.$eval('#ended', (element) => element.textContent);
}

export async function waitForDownload(directory, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const files = (await readdir(directory)).filter((name) => !name.endsWith('.crdownload'));
    if (files.length > 0) {
      return {name: files[0], bytes: await readFile(join(directory, files[0]))};
    }
    if (Date.now() > until) {
      throw new Error('no download arrived');
    }
    await sleep(50);
  }
}

// Types each answer followed by Enter.
export async function answer(page, answers) {
  for (const text of answers) {
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
}
