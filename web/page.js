'use strict';
// The page around the program: scales the canvas by whole factors, keeps the keyboard on it,
// carries its keys to the program and the program's waits to the browser (as promises), and at
// the end of a run shows how it ended, offers the application file and a new run.
var obcPage = (function () {
  const kWidth = 640;
  const kHeight = 480;
  const kBeepHertz = 750;
  const kBeepSeconds = 0.12;
  const kFlashMs = 120;

  const canvas = document.getElementById('screen');
  let context = null;  // the canvas's, made when the program first draws
  const hint = document.getElementById('hint');
  const end = document.getElementById('end');
  const ended = document.getElementById('ended');
  const download = document.getElementById('download');
  const again = document.getElementById('again');
  const pasteArea = document.getElementById('paste');
  // The served page's wasm, beside its script; none where the script is inside the page.
  const script = document.currentScript;
  const wasmUrl = script && script.src ? new URL('obc-appgen.wasm', script.src).href : null;

  let deliverKey = null;  // the program's key entry
  let running = true;     // a run is going on: keys are the program's
  let wakeInput = null;   // ends the program's wait for input
  let audio = null;
  let downloadUrl = null;
  let written = [];   // the lines the run wrote on its standard output and error
  let saved = null;   // the file the run saved: {name, bytes}

  // The canvas's context, made when the program first draws: an opaque canvas starts black.
  function drawing() {
    if (context === null) {
      context = canvas.getContext('2d', {alpha: false});
    }
    return context;
  }

  function blank() {
    drawing().fillStyle = '#000';
    drawing().fillRect(0, 0, kWidth, kHeight);
  }

  // The largest whole factor that fits the window, at least 1.
  function fit() {
    const factor = Math.max(1, Math.floor(Math.min(window.innerWidth / kWidth,
                                                   window.innerHeight / kHeight)));
    canvas.style.width = kWidth * factor + 'px';
    canvas.style.height = kHeight * factor + 'px';
  }

  function hasKeyboard() {
    return document.activeElement === canvas || document.activeElement === pasteArea;
  }

  function showHint() {
    hint.hidden = !running || hasKeyboard();
  }

  // Sound needs a page the applicant has acted on: the context is made on the first key.
  function startAudio() {
    if (audio === null && typeof AudioContext === 'function') {
      try {
        audio = new AudioContext();
      } catch (e) {
        audio = undefined;
      }
    }
  }

  function flash() {
    canvas.classList.add('flash');
    setTimeout(() => canvas.classList.remove('flash'), kFlashMs);
  }

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState('AltGraph') ? 8 : 0);
  }

  function deliver(event, modifiers) {
    const taken = deliverKey(event, modifiers);
    if (wakeInput !== null) {
      wakeInput();
    }
    return taken;
  }

  function keyDown(event) {
    startAudio();
    if (!running || deliverKey === null || event.isComposing) {
      return;
    }
    // Ctrl-V and Shift-Insert are the browser's paste: its text comes as a paste event.
    if (isPasteKey(event)) {
      return;
    }
    if (deliver(event, modifiersOf(event))) {
      event.preventDefault();
    }
  }

  function isPasteKey(event) {
    const ctrlV = (event.ctrlKey || event.metaKey) && !event.altKey && event.code === 'KeyV';
    return ctrlV || (event.shiftKey && event.key === 'Insert');
  }

  // Pasted text is typed: each character as its key, a line end (CR LF, CR or LF) as Enter,
  // every other control character dropped, as a terminal's paste is typed.
  function typePasted(text) {
    if (!running || deliverKey === null) {
      return;
    }
    const lines = text.replace(/\r\n?/g, '\n');
    for (const character of lines) {
      const key = character === '\n' ? 'Enter' : character;
      if (key === 'Enter' || character.codePointAt(0) >= 32 && character !== '\x7f') {
        deliver({key, code: ''}, 0);
      }
    }
  }

  function paste(event) {
    event.preventDefault();
    typePasted(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    if (document.activeElement === pasteArea) {
      canvas.focus();
    }
  }

  canvas.addEventListener('keydown', keyDown);
  canvas.addEventListener('paste', paste);
  // The context menu offers Paste only over something editable: a right click puts the
  // paste area under the pointer for the menu, and the keyboard goes back to the canvas after.
  canvas.addEventListener('mousedown', (event) => {
    if (event.button !== 2 || !running) {
      return;
    }
    pasteArea.style.left = event.clientX - 10 + 'px';
    pasteArea.style.top = event.clientY - 10 + 'px';
    pasteArea.hidden = false;
    event.preventDefault();  // the canvas would take the keyboard back
    pasteArea.focus();
  });
  pasteArea.addEventListener('paste', paste);
  pasteArea.addEventListener('keydown', (event) => {
    canvas.focus();
    keyDown(event);
  });
  pasteArea.addEventListener('blur', () => {
    pasteArea.hidden = true;
    showHint();
  });
  canvas.addEventListener('focus', showHint);
  canvas.addEventListener('blur', showHint);
  window.addEventListener('resize', fit);

  again.addEventListener('click', () => {
    end.hidden = true;
    canvas.hidden = false;
    download.hidden = true;
    if (downloadUrl !== null) {
      URL.revokeObjectURL(downloadUrl);
      downloadUrl = null;
    }
    running = true;
    canvas.focus();
    showHint();
    startRun();
  });

  // The name a browser saves a download under: browsers put '_' for a first character of
  // white space or '~', so the page offers that name itself and shows it.
  function savedName(name) {
    return name.replace(/^[\s~]/u, '_');
  }

  function offerDownload(name, bytes) {
    downloadUrl = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    download.href = downloadUrl;
    download.download = savedName(name);
    download.textContent = 'Download ' + savedName(name);
    download.hidden = false;
    download.click();
  }

  // Served pages load the program's wasm beside them, which a browser refuses from the disk.
  function loadsFromDisk() {
    return location.protocol === 'file:' && document.querySelector('script[src]') !== null;
  }

  function failedToStart(what) {
    running = false;
    showHint();
    ended.textContent = 'The application generator could not start: ' + what;
    again.hidden = true;
    canvas.hidden = true;
    end.hidden = false;
  }

  // The canvas scaled to the window, and the keyboard on it, once the first picture is on it:
  // both lay the page out, which the first picture need not wait for.
  let started = false;
  function start() {
    if (started) {
      return;
    }
    started = true;
    fit();
    canvas.focus();
    showHint();
  }

  // The served page's wasm, compiled while it streams in: handed to the compiler as the
  // script starts, with the promise of its fetch (which the page's preload has under way), and
  // instantiated as soon as it is compiled, in the same task, so that the program's first
  // picture follows without a turn of the event loop between. Where the server does not say it
  // is wasm, it is compiled whole once it is in. The compiled module is kept: a new run is a
  // new instance of it.
  function compileServed() {
    const fetched = () => fetch(wasmUrl, {credentials: 'same-origin'});
    const whole = () => fetched()
                            .then((response) => response.arrayBuffer())
                            .then((bytes) => WebAssembly.compile(bytes));
    return typeof WebAssembly.compileStreaming === 'function'
               ? WebAssembly.compileStreaming(fetched()).catch(whole)
               : whole();
  }
  let compiledWasm = wasmUrl && !loadsFromDisk() ? compileServed() : null;
  function instantiateServed(imports, receive) {
    if (compiledWasm === null) {
      compiledWasm = compileServed();
    }
    compiledWasm.then((compiled) => receive(new WebAssembly.Instance(compiled, imports), compiled))
        .catch((error) => {
          compiledWasm = null;  // a new run tries again
          failedToStart(String(error));
        });
    return {};
  }

  // Each run is a new instance of the program, handed what the page gives it.
  function startRun() {
    written = [];
    saved = null;
    const program = obcProgram({
      onAbort: (what) => failedToStart(String(what)),
      print: (line) => written.push(line.replace(/\r$/, '')),
      printErr: (line) => written.push(line.replace(/\r$/, '')),
      // The wasm beside a served page opened from the disk cannot be had: no run starts. The
      // one-file page carries its wasm in its script.
      instantiateWasm: loadsFromDisk() ? () => ({}) : wasmUrl ? instantiateServed : undefined,
    });
    program.catch(() => {});  // a failure to start is shown by onAbort
  }

  if (loadsFromDisk()) {
    start();
    failedToStart('a browser does not load its program from a file:// address. Open ' +
                  'obc-appgen-single.html, the page in one file, instead, or serve this ' +
                  'folder from a local web server (for example: python3 -m http.server -b ' +
                  '127.0.0.1 -d THIS-FOLDER 8000, then open http://127.0.0.1:8000/).');
  }

  return {
    attach(entry) {
      deliverKey = entry;
    },
    show(image, x, y, width, height) {
      drawing().putImageData(image, 0, 0, x, y, width, height);
      start();
    },
    colourMode(on) {
      if (!on) {
        blank();
      }
    },
    beep() {
      if (audio && audio.state === 'running') {
        const tone = audio.createOscillator();
        const gain = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = kBeepHertz;
        gain.gain.value = 0.05;
        tone.connect(gain).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + kBeepSeconds);
      } else {
        flash();
      }
    },
    waitForInput(ms) {
      return new Promise((resolve) => {
        let timer = null;
        wakeInput = () => {
          wakeInput = null;
          clearTimeout(timer);
          resolve();
        };
        if (ms >= 0) {
          timer = setTimeout(wakeInput, ms);
        }
      });
    },
    async nextFrame(ms) {
      const until = performance.now() + ms;
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const rest = until - performance.now();
      if (rest > 0) {
        await new Promise((resolve) => setTimeout(resolve, rest));
      }
    },
    fileSaved(name, bytes) {
      saved = {name, bytes};
    },
    runEnded(status) {
      running = false;
      deliverKey = null;  // the instance that ends is let go
      wakeInput = null;
      showHint();
      const failed = status === 255 ? 'The application generator stopped after a failure.' : '';
      const lines = written.join('\n').replace(/^\n+|\n+$/g, '');
      ended.textContent = [failed, lines || (failed ? '' : 'The application generator has ended.')]
                              .filter((text) => text !== '').join('\n');
      if (status === 0 && saved !== null) {
        offerDownload(saved.name, saved.bytes);
      }
      written = [];
      saved = null;
      // The console is given back: the page shows how the run ended in place of the picture.
      canvas.hidden = true;
      end.hidden = false;
      again.focus();
    },
    startRun,
  };
})();

// This script comes before the program's own (emscripten's --extern-pre-js), which defines
// obcProgram, the maker of an instance of the program; the first run starts once the whole
// script has run.
queueMicrotask(obcPage.startRun);
