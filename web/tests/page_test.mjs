// The web page in headless Chromium, driven through keyboard events as an applicant would.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {
  answer, buildDir, drawPicture, fontGlyphs, kVgaColours, openPage, readCells, canvasPixels, readScreen,
  sleep, startBrowser, waitForDownload, waitForEnd, waitForText,
} from './page.mjs';
import {canvasText, programText} from './program_texts.mjs';

let session;
let glyphs;

before(async () => {
  glyphs = await fontGlyphs();
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

const kSelectorLine = programText('kDistroLine');
const kReturnPrompt = programText('kHitAnyKey');
const kCoderFormTitle = canvasText('kCoderFormTitle');

// Title fade, then Down and Enter: the Coder Infoform.
async function openCoderForm(page) {
  await waitForText(page, glyphs, kSelectorLine);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await waitForText(page, glyphs, kCoderFormTitle);
}

const kCoderTemplate = [
  '\xDA' + '\xC4'.repeat(14) + '\xBF',
  '\xB3Coder Infoform\xB3',
  '\xC0' + '\xC4'.repeat(14) + '\xD9',
  '',
  '         Name:                 [................................]',
  '',
  '         Alias:                [................................]',
  '',
  '         Initials:             [........]',
  '         (for filename',
  '         max 8 char.)',
  '',
  '         Language(s) you       [........] [........] [........] [........]',
  '         program in:',
  '',
  '         Length it would',
  '         take you to code',
  '         a small intro',
  '         for a BBS:            [..................]',
  '',
  '         Phone #, where we',
  '         can reach u if',
  '         neccessary:           [...-...-....]',
  '',
  '          why do u wish to join oBSiDiAN COURiERS?',
  '',
  '[.........................................................]',
  '[.........................................................]',
];

// [row, column, answer] in the order the form asks them.
const kCoderAnswers = [
  [5, 33, 'John Doe'],
  [7, 33, 'jd'],
  [9, 33, 'jd'],
  [13, 33, 'C'],
  [13, 44, 'asm'],
  [13, 55, 'Pascal'],
  [13, 66, 'C++'],
  [19, 33, '2 days'],
  [23, 33, '555-123-4567'],
  [27, 2, 'I like to code'],
  [28, 2, 'and demos'],
];

const kCoderFile = [
  'aPPLYiNG FoR CoDeR',
  '--------------------------------------',
  '',
  'NAME        :  John Doe',
  '',
  'ALIAS       :  jd',
  '',
  'PROGRAMMING :  C',
  'LANGUAGES   :  asm',
  '            :  Pascal',
  '            :  C++',
  '',
  'TIME TO CODE',
  'SMALL LOADER:  2 days',
  '',
  'VOICE #     :  555-123-4567',
  '',
  'Y R U WORTHY:  I like to code',
  '            :  and demos',
].map((line) => line + '\r\n').join('');

// The filled form: the template in blue, the answers in green over their guides.
function filledCoderForm(row, column) {
  const answered = kCoderAnswers.find(([r, c, text]) =>
    r === row && column >= c && column < c + text.length);
  if (answered) {
    return [answered[2].charCodeAt(column - answered[1]), kVgaColours[2]];
  }
  const text = kCoderTemplate[row - 1] || '';
  const code = column <= text.length ? text.charCodeAt(column - 1) : 32;
  return [code, kVgaColours[1]];
}

// Levels of attribute 11 during the title: up from 1 to 53, down to 0, up again to 53.
function titleRamps() {
  const levels = [];
  for (let level = 1; level <= 53; ++level) levels.push(level);
  for (let level = 52; level >= 0; --level) levels.push(level);
  for (let level = 1; level <= 53; ++level) levels.push(level);
  return levels.map((level) => Math.round((level * 255) / 63));
}

test('a whole Coder run: fading credits, the filled form, the file as a download', async () => {
  const {page, errors, downloads} = await openPage(session);
  await openCoderForm(page);

  // The credits, frame by frame until the selector's frame: each level of the three ramps in
  // a frame of its own, in order, none dropped; one more frame shows the credits just drawn in
  // the first level's colour.
  const reds = (await page.evaluate(() => window.obcRecord.frames)).map((frame) => frame.red);
  const ramps = titleRamps();
  const shown = [];
  let frameCount = 0;
  for (const red of reds.slice(reds.findIndex((r) => r > 0))) {
    if (shown.length === ramps.length && red === shown.at(-1)) {
      break;
    }
    if (red !== shown.at(-1)) {
      shown.push(red);
    }
    ++frameCount;
  }
  assert.deepEqual(shown, ramps);
  assert.equal(frameCount, 159);

  await answer(page, kCoderAnswers.slice(0, -1).map(([, , text]) => text));
  await page.keyboard.type(kCoderAnswers.at(-1)[2]);
  await waitForText(page, glyphs, 'and demos');
  await sleep(100);
  const pixels = await canvasPixels(page);
  const cursor = [28, 2 + 'and demos'.length, kVgaColours[2]];
  const withCursor = drawPicture(glyphs, filledCoderForm, cursor);
  const withoutCursor = drawPicture(glyphs, filledCoderForm);
  if (!pixels.equals(withCursor) && !pixels.equals(withoutCursor)) {
    const screen = readCells(pixels, glyphs);
    assert.fail(`the canvas differs from the filled form; it reads:\n${screen.rows.join('\n')}`);
  }

  await page.keyboard.press('Enter');
  const ended = await waitForEnd(page, 40000);
  assert.equal(ended, 'obc-appgen: application saved as JD.APP');
  const file = await waitForDownload(downloads);
  assert.equal(file.name, 'JD.APP');
  assert.equal(file.bytes.toString('latin1'), kCoderFile);
  assert.equal(await page.$eval('#download', (a) => a.textContent), 'Download JD.APP');
  // Nothing but the page's own files was asked for.
  assert.deepEqual([...new Set(session.server.requests)].sort(),
                   ['/', '/obc-appgen.js', '/obc-appgen.wasm', '/page.css']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Esc at the selector aborts; the page offers to start again, and a new run fades in', async () => {
  const {page, errors} = await openPage(session);
  await waitForText(page, glyphs, kSelectorLine);
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page), 'The application generator has ended.');
  assert.equal(await page.$eval('#download', (a) => a.hidden), true);

  await page.evaluate(() => { window.obcRecord.frames.length = 0; });
  await page.click('#again');
  await waitForText(page, glyphs, kSelectorLine);
  const reds = await page.evaluate(() => window.obcRecord.frames.map((frame) => frame.red));
  assert.ok(reds.includes(Math.round((53 * 255) / 63)), 'the credits faded in again');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Ctrl-C in an answer ends with *Break* and the key prompt in the canvas', async () => {
  const {page, errors} = await openPage(session);
  await openCoderForm(page);
  await page.keyboard.type('John');
  await waitForText(page, glyphs, '[John.');

  // While the answer waits, only the cursor's cell is drawn, as it blinks, and no animation frame
  // is asked for.
  const before = await page.evaluate(() => ({
    frames: window.obcRecord.frames.length, asked: window.obcRecord.animationFrames.length,
  }));
  await sleep(1200);
  const waited = await page.evaluate((since) => ({
    rects: window.obcRecord.frames.slice(since.frames).map((frame) => frame.rect),
    asked: window.obcRecord.animationFrames.length - since.asked,
  }), before);
  assert.equal(waited.asked, 0);
  assert.ok(waited.rects.length >= 2, `the cursor blinked ${waited.rects.length} times`);
  for (const rect of waited.rects) {
    assert.deepEqual(rect, [288, 64, 8, 16]);  // row 5, column 37
  }

  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  const screen = await waitForText(page, glyphs, kReturnPrompt);
  await sleep(1500);
  assert.equal(screen.rows[4].trimEnd(),
               '         Name:                 [John*Break*' + '.'.repeat(21) + ']');
  assert.equal(screen.rows[5].slice(0, kReturnPrompt.length), kReturnPrompt);
  await page.keyboard.press('Shift');
  assert.equal(await waitForEnd(page), 'The application generator has ended.');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a character code page 437 lacks is refused with a beep; one it has is typed', async () => {
  const {page, errors} = await openPage(session);
  await openCoderForm(page);
  const cdp = await page.createCDPSession();
  const type = async (text, code) => {
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: text, code, text});
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: text, code});
  };
  await type('\u20AC', 'KeyE');  // the euro sign: not in the code page
  await type('\u00E9', 'KeyE');  // e acute: byte 130
  const screen = await waitForText(page, glyphs, '[\x82.');
  assert.equal(screen.rows[4].trimEnd(),
               '         Name:                 [\x82' + '.'.repeat(31) + ']');
  const beeps = await page.evaluate(() => window.obcRecord.tones + window.obcRecord.flashes);
  assert.equal(beeps, 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test('initials that name a drive: the failure report and its prompt in the canvas', async () => {
  const {page, errors, downloads} = await openPage(session);
  await openCoderForm(page);
  await answer(page, ['John Doe', 'jd', 'a:', '', '', '', '', '', '', '', '']);
  const screen = await waitForText(page, glyphs, kReturnPrompt);
  await sleep(1500);  // a key within the prompt's first second is taken for one already on its way
  const report = screen.rows.find((row) => row.startsWith('Device unavailable'));
  assert.match(report || screen.rows.join('\n'),
               /^Device unavailable in module APPFILE  at address [0-9A-F]{4}:[0-9A-F]{4} *$/);
  // The prompt waits for any key: Tab too is taken there, not moved to the next element.
  await page.keyboard.press('Tab');
  // The report stays on the page once the canvas is given back, its two blanks as they are.
  const ending = new RegExp('^The application generator stopped after a failure\\.\\n' +
    'Device unavailable in module APPFILE  at address [0-9A-F]{4}:[0-9A-F]{4}$');
  assert.match(await waitForEnd(page), ending);
  assert.match(await page.$eval('#ended', (element) => element.innerText), ending);
  assert.equal(await page.$eval('#download', (a) => a.hidden), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the one-file page runs from a file:// URL, within its content security policy', async () => {
  const file = pathToFileURL(join(buildDir, 'obc-appgen-single.html')).href;
  const {page, errors} = await openPage(session, file);
  await waitForText(page, glyphs, kSelectorLine);
  await page.keyboard.press('Escape');
  await waitForText(page, glyphs, programText('kAbortNotice'));
  assert.equal(await waitForEnd(page), 'The application generator has ended.');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a served page opened from the disk says how to open it instead', async () => {
  const file = pathToFileURL(join(buildDir, 'index.html')).href;
  const {page} = await openPage(session, file);
  const ended = await waitForEnd(page, 5000);
  assert.match(ended, /obc-appgen-single\.html/);
  assert.match(ended, /local web server/);
  assert.equal(await page.$eval('#screen', (canvas) => canvas.hidden), true);
  await page.close();
});

// Where the keyboard is: 'screen' (the canvas), or the id or tag of what has it.
const focused = (page) => page.evaluate(() => document.activeElement.id ||
                                              document.activeElement.tagName.toLowerCase());
const hintShown = (page) => page.$eval('#hint', (hint) => !hint.hidden);

test('Tab and Shift-Tab leave the canvas where no screen takes them; Tab comes back', async () => {
  const {page, errors} = await openPage(session);
  // The page's neighbours: what a browser's own controls are to the page.
  await page.evaluate(() => {
    const neighbour = (id) => Object.assign(document.createElement('button'), {id});
    document.body.prepend(neighbour('before'));
    document.body.append(neighbour('after'));
  });
  await waitForText(page, glyphs, kSelectorLine);
  for (const [leave, reached] of [[['Tab'], 'after'], [['Shift', 'Tab'], 'before']]) {
    await page.click('#screen');
    assert.equal(await hintShown(page), false);
    for (const key of leave) await page.keyboard.down(key);
    for (const key of leave.reverse()) await page.keyboard.up(key);
    assert.equal(await focused(page), reached);
    assert.equal(await hintShown(page), true);
    assert.match(await page.$eval('#hint', (hint) => hint.innerText), /Tab back to it/);
  }
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'screen');
  assert.equal(await hintShown(page), false);

  // In an answer too: the Tab leaves, and the answer has not changed.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await waitForText(page, glyphs, kCoderFormTitle);
  await page.keyboard.type('Jo');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'after');
  await page.click('#screen');
  await page.keyboard.type('hn');
  await waitForText(page, glyphs, '[John.');
  assert.deepEqual(errors, []);
  await page.close();
});

// Puts `text` on the clipboard of the page.
async function copy(page, text) {
  await session.browser.defaultBrowserContext().overridePermissions(
      session.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
}

async function pasteKey(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyV');
  await page.keyboard.up('Control');
}

test('a Ctrl-V paste types the answers; initials " " are downloaded as the name shown', async () => {
  const {page, errors, downloads} = await openPage(session);
  await openCoderForm(page);
  // Line ends of every kind are Enter; the tab and the other control characters are dropped.
  await copy(page, 'John\tDoe\r\njd\n \rC\nasm\r\nPascal\nC++\n2 days\n555-123-4567\n' +
                   'I like to code\x07\nand demos');
  await pasteKey(page);
  await waitForText(page, glyphs, '[and demos.');
  const screen = await readScreen(page, glyphs);
  assert.equal(screen.rows[4].trimEnd(), '         Name:                 [JohnDoe' +
               '.'.repeat(25) + ']');
  assert.equal(screen.rows[8].trimEnd(), '         Initials:             [ .......]');
  await page.keyboard.press('Enter');
  assert.equal(await waitForEnd(page, 40000), 'obc-appgen: application saved as  .APP');
  const file = await waitForDownload(downloads);
  assert.equal(file.name, '_.APP');
  assert.equal(await page.$eval('#download', (a) => a.textContent), 'Download _.APP');
  assert.equal(file.bytes.toString('latin1'),
               kCoderFile.replace('John Doe', 'JohnDoe'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('the context menu\'s paste: a right click puts an editable area under the pointer', async () => {
  const {page, errors} = await openPage(session);
  await openCoderForm(page);
  const box = await (await page.$('#screen')).boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  await page.mouse.click(x, y, {button: 'right'});
  assert.equal(await focused(page), 'paste');
  assert.equal(await page.evaluate(([px, py]) => document.elementFromPoint(px, py).id, [x, y]),
               'paste');
  // The menu's Paste fires the paste event on the area, as Ctrl-V does.
  await copy(page, 'John');
  await pasteKey(page);
  await waitForText(page, glyphs, '[John.');
  assert.equal(await focused(page), 'screen');
  assert.equal(await hintShown(page), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture scales by whole factors and says when it lacks the keyboard', async () => {
  const {page} = await openPage(session);
  for (const [viewport, expected] of [[[1400, 1000], '1280px'], [[700, 500], '640px'],
                                      [[2000, 1500], '1920px'], [[500, 300], '640px']]) {
    await page.setViewport({width: viewport[0], height: viewport[1]});
    await page.waitForFunction((width) => document.getElementById('screen').style.width === width,
                               {timeout: 5000}, expected);
  }
  assert.equal(await hintShown(page), false);
  await page.$eval('#screen', (canvas) => canvas.blur());
  assert.equal(await hintShown(page), true);
  await page.click('#screen');
  assert.equal(await hintShown(page), false);
  await page.close();
});
