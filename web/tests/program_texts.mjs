// The program's texts as the applicant sees them, read from the one list the C++ tests and probes
// take them from (tests/e2e/program_texts.hpp), so that each is written down once for every test.
// There each text is a plain string literal; the canvas shows code page 437 glyphs, so a text
// with a line glyph is had through canvasText().
import { readFileSync } from 'node:fs';

const header = readFileSync(new URL('../../tests/e2e/program_texts.hpp', import.meta.url), 'utf8');
const texts = new Map();
for (const [, name, text] of header.matchAll(
  /inline constexpr std::string_view (k\w+) = "([^"\\]*)";/g)) {
  texts.set(name, text);
}

// The text of that name; a name the list lacks stops the tests.
export function programText(name) {
  if (!texts.has(name)) {
    throw new Error(`tests/e2e/program_texts.hpp has no text ${name}`);
  }
  return texts.get(name);
}

// The same text as the canvas's glyphs read back: code page 437 bytes as characters.
const kCp437 = new Map([['│', '\xB3']]);
export function canvasText(name) {
  return [...programText(name)].map((c) => kCp437.get(c) ?? c).join('');
}
