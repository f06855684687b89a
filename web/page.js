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
  const context = canvas.getContext('2d', {alpha: false});
  const hint = document.getElementById('hint');
  const end = document.getElementById('end');
  const ended = document.getElementById('ended');
  const download = document.getElementById('download');
  const again = document.getElementById('again');

  let deliverKey = null;  // the program's key entry
  let running = true;     // a run is going on: keys are the program's
  let wakeInput = null;   // ends the program's wait for input
  let restart = null;     // starts the next run
  let audio = null;
  let downloadUrl = null;

  function blank() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, kWidth, kHeight);
  }

  // The largest whole factor that fits the window, at least 1.
  function fit() {
    const factor = Math.max(1, Math.floor(Math.min(window.innerWidth / kWidth,
                                                   window.innerHeight / kHeight)));
    canvas.style.width = kWidth * factor + 'px';
    canvas.style.height = kHeight * factor + 'px';
  }

  function showHint() {
    hint.hidden = !running || document.activeElement === canvas;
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

  canvas.addEventListener('keydown', (event) => {
    startAudio();
    if (!running || deliverKey === null || event.isComposing) {
      return;
    }
    if (deliverKey(event, modifiersOf(event))) {
      event.preventDefault();
    }
    if (wakeInput !== null) {
      wakeInput();
    }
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
    if (restart !== null) {
      restart();
    }
  });

  function offerDownload(name, bytes) {
    downloadUrl = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    download.href = downloadUrl;
    download.download = name;
    download.textContent = 'Download ' + name;
    download.hidden = false;
    download.click();
  }

  fit();
  blank();
  canvas.focus();
  showHint();

  return {
    attach(entry) {
      deliverKey = entry;
    },
    show(image, x, y, width, height) {
      context.putImageData(image, 0, 0, x, y, width, height);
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
    runEnded(status, line, name, bytes) {
      running = false;
      showHint();
      const failed = status === 255 ? 'The application generator stopped after a failure.' : '';
      ended.textContent = [failed, line || (failed ? '' : 'The application generator has ended.')]
                              .filter((text) => text !== '').join('\n');
      if (name !== null) {
        offerDownload(name, bytes);
      }
      // The console is given back: the page shows how the run ended in place of the picture.
      canvas.hidden = true;
      end.hidden = false;
      again.focus();
    },
    waitForRestart() {
      return new Promise((resolve) => {
        restart = () => {
          restart = null;
          resolve();
        };
      });
    },
    failedToStart(what) {
      running = false;
      showHint();
      ended.textContent = 'The application generator could not start: ' + what;
      again.hidden = true;
      end.hidden = false;
    },
  };
})();

var Module = {
  onAbort: (what) => obcPage.failedToStart(String(what)),
};
