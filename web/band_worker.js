// SPDX-License-Identifier: MIT
// The tolerance band off the page's thread: the module is loaded once per
// worker, and each request's answer goes back with its number; progress
// goes out after each frequency. The page ends a worker whose band is no
// longer wanted and starts another.
"use strict";

const ready = QuarvellineModule();
onmessage = (e) => {
  ready.then((module) => {
    const answer = module.band(e.data.request, (done) => postMessage({ id: e.data.id, done }));
    postMessage({ id: e.data.id, answer }, answer.band ? [answer.band.buffer] : []);
  });
};
