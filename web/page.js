// SPDX-License-Identifier: MIT
// The page over the module: the calculator as the main window behaves (the
// results hidden again on every change of the input, the question before
// the input is replaced), and the response view redrawn on every change.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);

  // The browser's decimal separator, as the window takes the locale's.
  const separator = (() => {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === "decimal");
    return part && (part.value === "," || part.value === ".") ? part.value : ".";
  })();

  const replaceQuestion = {
    clear: "Данные будут стёрты. Продолжить?",
    example: "Данные будут заменены на новые. Продолжить?",
  };
  const examples = { bipolar: "10", field: "120" };

  function rotationText(value) {
    return Number(value).toFixed(1).replace(".", separator);
  }

  function download(name, type, content) {
    const url = URL.createObjectURL(new Blob([content], { type }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  QuarvellineModule().then((module) => {
    const input = $("r");
    const message = $("message");
    const fields = ["C1", "C2", "C3", "C4", "R2", "R4", "R5"];

    // The seven rows: caption and value, the value hidden until calculated.
    const results = $("results");
    module.captions().forEach((caption, i) => {
      const row = document.createElement("div");
      row.className = "result";
      const name = document.createElement("dt");
      name.id = fields[i] + "-caption";
      name.textContent = caption;
      const value = document.createElement("dd");
      value.id = fields[i];
      value.textContent = "0";
      value.title = caption;
      value.hidden = true;
      value.setAttribute("aria-labelledby", name.id);
      row.append(name, value);
      results.append(row);
    });

    function resetResults() {
      for (const f of fields) {
        $(f).hidden = true;
        $(f).textContent = "0";
      }
      message.hidden = true;
      message.textContent = "";
    }

    // The R the response view shows: the last one calculated.
    let calculatedR = null;

    function calculate() {
      resetResults();
      const answer = module.calculate(input.value, separator);
      if (answer.message !== undefined) {
        message.textContent = answer.message;
        message.hidden = false;
        return;
      }
      answer.texts.forEach((text, i) => {
        $(fields[i]).textContent = text;
        $(fields[i]).hidden = false;
      });
      calculatedR = input.value;
      band = null;
      redraw();
      summarise();
      scheduleBand();
    }

    function replaceInput(question, text) {
      if (!window.confirm(question)) return;
      input.value = text;
      resetResults();
      input.focus();
      input.select();
    }

    $("input-group").addEventListener("submit", (e) => {
      e.preventDefault();
      calculate();
    });
    input.addEventListener("input", resetResults);
    $("clear").addEventListener("click", () => replaceInput(replaceQuestion.clear, "0"));
    // The report of what the window shows, hidden labels holding "0" included.
    function saveReport() {
      const texts = fields.map((f) => $(f).textContent);
      download("Save Quarvelline.txt", "text/plain;charset=windows-1251", module.report(input.value, texts));
    }
    $("save").addEventListener("click", saveReport);
    $("example-bipolar").addEventListener("click", () => replaceInput(replaceQuestion.example, examples.bipolar));
    $("example-field").addEventListener("click", () => replaceInput(replaceQuestion.example, examples.field));
    const keys = {
      F9: calculate,
      F4: () => $("example-bipolar").click(),
      F5: () => $("example-field").click(),
    };
    document.addEventListener("keydown", (e) => {
      if (e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey && e.code === "KeyS") {
        e.preventDefault();
        saveReport();
        return;
      }
      const action = keys[e.key];
      if (!action || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
      e.preventDefault();
      action();
    });

    // ---- The response view ----

    for (const pot of ["treble", "bass"]) {
      const select = $(pot + "-taper");
      for (const t of module.tapers()) {
        const option = document.createElement("option");
        option.value = t.option;
        option.textContent = t.label;
        option.dataset.hasMid = t.hasMid;
        select.append(option);
      }
      select.value = "audio";
    }

    let lastMoved = "bass";
    const status = $("response-status");
    const shown = { svg: "", csv: "", netlist: "" };

    function request() {
      const taper = (pot) => ({ kind: $(pot + "-taper").value, mid: Number($(pot + "-mid").value) });
      return {
        r: calculatedR,
        separator,
        treble: Number($("treble").value),
        bass: Number($("bass").value),
        trebleTaper: taper("treble"),
        bassTaper: taper("bass"),
        source: $("source").value,
        load: $("load").value,
        lastMoved,
        ...plotRoom(),
      };
    }

    // ---- The tolerance band, in a worker ----
    //
    // Every change of the settings starts a new run after a pause and ends
    // the one going; the band drawn stays until the new one is there, as in
    // the window.
    const bandStatus = $("band-status");
    const workerSource = URL.createObjectURL(
      new Blob([$("module").textContent, "\n", $("band-worker").textContent], { type: "text/javascript" })
    );
    let worker = null;
    let runs = 0;
    let band = null;
    let bandTimer = 0;

    function stopBand() {
      clearTimeout(bandTimer);
      if (worker) worker.terminate();
      worker = null;
    }

    function bandRequest() {
      const percent = (id) => Number($("tolerance-" + id).value);
      return {
        ...request(),
        tolerances: {
          resistors: percent("resistors"),
          capacitors: percent("capacitors"),
          pots: percent("pots"),
          mid: percent("mid"),
        },
        samples: Number($("samples").value),
      };
    }

    function startBand() {
      stopBand();
      if (!$("band").checked || calculatedR === null) {
        band = null;
        bandStatus.textContent = "";
        return;
      }
      const id = ++runs;
      const samples = Number($("samples").value);
      worker = new Worker(workerSource);
      worker.onmessage = (e) => {
        if (e.data.id !== id) return;
        if (e.data.done !== undefined) {
          bandStatus.textContent = `Расчёт разброса… ${Math.floor((100 * e.data.done) / samples)} %`;
          return;
        }
        stopBand();
        const answer = e.data.answer;
        bandStatus.textContent = answer.error !== undefined ? answer.error : "";
        band = answer.error !== undefined ? null : answer.band;
        redraw();
      };
      bandStatus.textContent = "Расчёт разброса…";
      worker.postMessage({ id, request: bandRequest() });
    }

    function scheduleBand() {
      clearTimeout(bandTimer);
      bandTimer = setTimeout(startBand, 300);
    }

    // The plot fills its column's width; on a phone it is about as high as wide.
    function plotRoom() {
      const width = Math.round($("plot").clientWidth);
      return { width, height: Math.round(Math.min(Math.max(width * 0.7, 440), 620)) };
    }

    function showMidInputs() {
      for (const pot of ["treble", "bass"]) {
        const select = $(pot + "-taper");
        $(pot + "-mid").disabled = select.selectedOptions[0].dataset.hasMid !== "true";
      }
    }

    // A refused setting keeps the plot drawn before, as the window does.
    function redraw() {
      $("treble-value").textContent = rotationText($("treble").value);
      $("bass-value").textContent = rotationText($("bass").value);
      if (calculatedR === null) {
        status.textContent = "Рассчитайте детали, чтобы увидеть АЧХ.";
        return;
      }
      const view = module.responseView({ ...request(), band: $("band").checked ? band : null });
      if (view.error !== undefined) {
        status.textContent = view.error;
        return;
      }
      status.textContent = "";
      const plot = $("plot");
      plot.innerHTML = view.svg.replace(/^<\?xml[^>]*>\s*/, "");
      plot.setAttribute("aria-label", view.description);
      Object.assign(shown, { svg: view.svg, csv: view.csv, netlist: view.netlist });
    }

    function summarise() {
      if (calculatedR === null) return;
      const s = module.summary(request());
      if (s.error !== undefined) return;
      const body = $("summary").tBodies[0];
      body.replaceChildren(
        ...s.rows.map(([name, value]) => {
          const tr = document.createElement("tr");
          const th = document.createElement("th");
          th.scope = "row";
          th.textContent = name;
          const td = document.createElement("td");
          td.textContent = value;
          tr.append(th, td);
          return tr;
        })
      );
      $("warning").textContent = s.warning;
    }

    for (const pot of ["treble", "bass"]) {
      $(pot).addEventListener("input", () => {
        lastMoved = pot;
        redraw();
        scheduleBand();
      });
      $(pot).addEventListener("change", summarise);
    }
    for (const id of ["treble-taper", "bass-taper", "treble-mid", "bass-mid", "source", "load"]) {
      $(id).addEventListener("change", () => {
        showMidInputs();
        redraw();
        summarise();
        scheduleBand();
      });
    }
    for (const id of ["band", "tolerance-resistors", "tolerance-capacitors", "tolerance-pots", "tolerance-mid", "samples"]) {
      $(id).addEventListener("change", () => {
        if (!$("band").checked) redraw();
        scheduleBand();
      });
    }
    $("controls").addEventListener("submit", (e) => e.preventDefault());
    $("download-svg").addEventListener("click", () => download("quarvelline.svg", "image/svg+xml", shown.svg));
    $("download-csv").addEventListener("click", () => download("quarvelline.csv", "text/csv", shown.csv));
    $("download-netlist").addEventListener("click", () =>
      download("quarvelline.cir", "text/plain", shown.netlist)
    );

    // ---- Design from a target, with the stages above ----
    const form = module.designForm();
    const targetInputs = [];
    const reachedCells = [];
    $("design-targets").tBodies[0].replaceChildren(
      ...form.targets.map((row, i) => {
        const tr = document.createElement("tr");
        const th = document.createElement("th");
        th.scope = "row";
        const label = document.createElement("label");
        label.htmlFor = "design-target-" + i;
        label.textContent = `${row.caption}, ${row.unit}`;
        th.append(label);
        const box = document.createElement("input");
        box.id = "design-target-" + i;
        box.type = "number";
        box.min = row.low;
        box.max = row.high;
        box.step = row.decimals ? String(10 ** -row.decimals) : "1";
        box.value = row.value;
        const given = document.createElement("td");
        given.append(box);
        const reached = document.createElement("td");
        reached.id = "design-reached-" + i;
        tr.append(th, given, reached);
        targetInputs.push(box);
        reachedCells.push(reached);
        return tr;
      })
    );
    for (const name of form.potSeries) $("design-pot-series").add(new Option(name, name, name === "E6", name === "E6"));

    function clearDesign() {
      reachedCells.forEach((cell) => (cell.textContent = ""));
      $("design-parts").replaceChildren();
      $("design-message").textContent = "";
    }

    function runDesign() {
      clearDesign();
      const answer = module.design({
        ...request(),
        targets: targetInputs.map((box) => Number(box.value)),
        potSeries: $("design-pot-series").value,
      });
      if (answer.parts === undefined) {
        $("design-message").textContent = answer.refusal !== undefined ? answer.refusal : answer.error;
        return;
      }
      answer.reached.forEach((text, i) => (reachedCells[i].textContent = text));
      $("design-parts").replaceChildren(
        ...answer.parts.map((part) => {
          const row = document.createElement("div");
          row.className = "result";
          const name = document.createElement("dt");
          name.textContent = part.name;
          const value = document.createElement("dd");
          value.textContent = part.text;
          value.dataset.si = part.si;
          row.append(name, value);
          return row;
        })
      );
      $("design-message").textContent = answer.message;
    }
    $("design-form").addEventListener("submit", (e) => {
      e.preventDefault();
      runDesign();
    });
    for (const box of targetInputs) box.addEventListener("input", clearDesign);
    $("design-pot-series").addEventListener("change", clearDesign);

    let resizing = 0;
    window.addEventListener("resize", () => {
      cancelAnimationFrame(resizing);
      resizing = requestAnimationFrame(redraw);
    });

    showMidInputs();
    redraw();
    input.focus();
    input.select();
    // For the browser test: the module, the separator, what the plot shows
    // and whether a band is being computed.
    window.quarvelline = { module, separator, shown, bandRunning: () => worker !== null, readyAt: 0 };
    window.quarvelline.readyAt = performance.now();
    document.body.dataset.ready = "true";
  });
})();
