#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# quarvelline.html in headless Chromium, opened from file:// and fetching
# nothing from outside:
# - the texts the page shows for a table of inputs, typed and calculated with
#   Enter or F9, and a few thousand random values through the module equal
#   byte for byte what the native quarvelline-calc prints, for both separators;
# - the examples and the clear command ask first;
# - a pot's range input moved from the keyboard redraws the plot with the
#   curve quarvelline-calc response gives, also with a source and a load typed;
# - the summary's figures are those of quarvelline-calc summary;
# - the tolerance band runs in its worker while the page answers, and ends as
#   quarvelline-calc's;
# - «Подбор по заданию» gives the parts and figures of quarvelline-calc design,
#   and the reachable interval where it refuses;
# - the report the page saves equals, byte for byte, the window's.
#   page_test.py PAGE QUARVELLINE_CALC REPORT_PROBE
import os
import random
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE, CALC, REPORT_PROBE = sys.argv[1:4]
FIELDS = ["C1", "C2", "C3", "C4", "R2", "R4", "R5"]

# Every message, the display ranges' bounds and the rounding cases, written
# with ","; the "." run takes them with "." instead.
TABLE = [
    "0,1", "1", "10", "100", "120", "1000", "15000", "0,15", "0,217", "1,5", "2,2", "10,45", "15",
    "16,66", "16,67", "22", "48", "99,99", "166,66", "220", "240", "999,9", "1500", "2200", "3520",
    "14999,999", " +1,2e1 ", ",5e1",
    # the messages: not a number, negative, zero, below, above, the check's fault
    "abc", "", "1 000", "0,1,", "-1", "-0", "0", "0e4999", "0,0999", "0,05", "15000,001", "20000",
    "1e39", "1e4933",
]

# The browser's language gives the page its separator.
LANGUAGES = {",": "ru-RU", ".": "en-US"}


def native_lines(values, separator):
    """What quarvelline-calc prints for each value, a line each."""
    run = subprocess.run([CALC, "--separator", separator], input="".join(v + "\n" for v in values).encode(),
                         capture_output=True, check=True)
    lines = run.stdout.decode().split("\n")
    assert lines[-1] == "" and len(lines) == len(values) + 1, "one line per value"
    return lines[:-1]


def browser(language, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--lang=" + language, "--window-size=1280,1000"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def page_answer(driver):
    """The message, or the seven texts parted by tabs: the line quarvelline-calc prints."""
    return driver.execute_script(
        "const m = document.getElementById('message');"
        "if (!m.hidden) return m.textContent;"
        "const texts = arguments[0].map(f => document.getElementById(f));"
        "if (texts.some(t => t.hidden)) return null;"
        "return texts.map(t => t.textContent).join('\\t');", FIELDS)


def check_table(driver, separator, failures):
    values = [v.replace(",", separator) for v in TABLE]
    r = driver.find_element(By.ID, "r")
    for i, (value, expected) in enumerate(zip(values, native_lines(values, separator))):
        r.send_keys(Keys.CONTROL, "a")
        r.send_keys(Keys.DELETE)
        if value:
            r.send_keys(value)
        got = driver.execute_script("return document.getElementById('r').value")
        if got != value:
            failures.append(f"typed {value!r}, the field holds {got!r}")
            continue
        # Enter and F9 by turns: both calculate.
        r.send_keys(Keys.ENTER if i % 2 == 0 else Keys.F9)
        answer = page_answer(driver)
        if answer != expected:
            failures.append(f"{separator} {value!r}: page {answer!r}, native {expected!r}")


# The commands that replace the input: the key or button, the question, whether
# it is answered yes, and the input after it.
COMMANDS = [
    (Keys.F4, "Данные будут заменены на новые. Продолжить?", True, "10"),
    (Keys.F5, "Данные будут заменены на новые. Продолжить?", False, "10"),
    (Keys.F5, "Данные будут заменены на новые. Продолжить?", True, "120"),
    ("clear", "Данные будут стёрты. Продолжить?", True, "0"),
]


def check_commands(driver, failures):
    """The examples and the clear command ask first, replace the input only on yes
    and leave the results hidden; Enter then calculates the new input."""
    r = driver.find_element(By.ID, "r")
    for key, question, yes, after in COMMANDS:
        r.send_keys(Keys.ENTER)
        if key == "clear":
            driver.find_element(By.ID, "clear").click()
        else:
            r.send_keys(key)
        alert = driver.switch_to.alert
        if alert.text != question:
            failures.append(f"asked {alert.text!r} instead of {question!r}")
        alert.accept() if yes else alert.dismiss()
        value = driver.execute_script("return document.getElementById('r').value")
        hidden = driver.execute_script("return arguments[0].every(f => document.getElementById(f).hidden)", FIELDS)
        if value != after or hidden != yes:
            failures.append(f"after {question!r} ({'yes' if yes else 'no'}): input {value!r}, hidden {hidden}")


def random_values(count, separator):
    rng = random.Random(27)
    values = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.6:  # a number in or near the accepted range
            x = 10 ** rng.uniform(-1.5, 4.5)
            text = f"{x:.{rng.randint(0, 7)}f}".replace(".", separator)
        elif kind < 0.8:  # with an exponent and signs
            text = f"{rng.choice(['', '+', '-'])}{rng.randint(0, 999)}{separator}{rng.randint(0, 99)}" \
                   f"e{rng.choice(['', '+', '-'])}{rng.randint(0, 5)}"
        else:  # characters the check must turn away or take
            text = "".join(rng.choice("0123456789 ,.eE+-x\u2212\u00a0") for _ in range(rng.randint(0, 8)))
        values.append(text)
    return values


def check_module(driver, separator, failures):
    values = random_values(3000, separator)
    page = driver.execute_script(
        "return arguments[0].map(v => window.quarvelline.module.calcLine(v, arguments[1]))", values, separator)
    wrong = [(v, p, n) for v, p, n in zip(values, page, native_lines(values, separator)) if p != n]
    failures.extend(f"module {separator} {v!r}: {p!r} != native {n!r}" for v, p, n in wrong[:10])
    if len(wrong) > 10:
        failures.append(f"... {len(wrong)} values in all")


def native_output(*args):
    return subprocess.run([CALC, *args], capture_output=True, check=True).stdout.decode()


def check_plot(driver, separator, failures):
    """Ten steps of the treble pot from the keyboard: the plot is drawn anew, and the
    curve at the pots' positions is the one quarvelline-calc response gives there."""
    r = driver.find_element(By.ID, "r")
    r.send_keys(Keys.CONTROL, "a")
    r.send_keys("120", Keys.ENTER)
    plot = lambda: driver.execute_script("return document.getElementById('plot').innerHTML")
    before = plot()
    if "<svg" not in before:
        failures.append("no plot after calculating")
        return
    driver.find_element(By.ID, "treble").send_keys(*[Keys.ARROW_RIGHT] * 10)
    shown = driver.execute_script("return document.getElementById('treble-value').textContent")
    if shown != "6" + separator + "0":
        failures.append(f"the treble pot shows {shown!r} after ten steps")
    if plot() == before:
        failures.append("moving the treble pot left the plot as it was")
    # The window's CSV: its last column is the curve at the pots' positions, 24 points a decade.
    delimiter = ";" if separator == "," else ","
    csv = driver.execute_script("return window.quarvelline.shown.csv").split("\r\n")
    page_gains = [row.split(delimiter)[-1] for row in csv[2:] if row]
    native = native_output("response", "--separator", separator, "--treble", "0.6", "--points", "24", "120")
    native_gains = [row.split(delimiter)[1] for row in native.splitlines()[1:]]
    if page_gains != native_gains:
        failures.append(f"the curve at R1 = 6: page {page_gains[:3]}..., native {native_gains[:3]}...")
    # The stages as typed, read by the window's rules: "4,7к" is 4700 Ohm, a plain number kOhm.
    for source, load, ohms in [("4{}7к", "100", ("4700", "100000")), ("0{}6", "1 МОм", ("600", "1000000"))]:
        driver.execute_script(
            "for (const [id, v] of [['source', arguments[0]], ['load', arguments[1]]]) {"
            "  const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change')); }",
            source.format(separator), load)
        csv = driver.execute_script("return window.quarvelline.shown.csv").split("\r\n")
        page_gains = [row.split(delimiter)[-1] for row in csv[2:] if row]
        native = native_output("response", "--separator", separator, "--treble", "0.6", "--points", "24",
                               "--source-ohms", ohms[0], "--load-ohms", ohms[1], "120")
        native_gains = [row.split(delimiter)[1] for row in native.splitlines()[1:]]
        if page_gains != native_gains:
            failures.append(f"source {source!r}, load {load!r}: page {page_gains[:2]}..., native {native_gains[:2]}...")
    driver.execute_script(
        "for (const [id, v] of [['source', '0'], ['load', '']]) {"
        "  const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change')); }")


# The summary's figures that the window and quarvelline-calc write with the
# same decimals: the gains, the turnovers and the rotations, not the impedances.
SUMMARY_UNITS = {"_db": " дБ", "_hz": " Гц", "flat_treble": "", "flat_bass": ""}


def check_summary(driver, separator, failures):
    rows = driver.execute_script(
        "return [...document.querySelectorAll('#summary tr')].map(r => r.cells[1].textContent)")
    native = [line.split("\t") for line in native_output("summary", "--separator", separator, "120").splitlines()]
    if len(rows) < len(native) - 3:
        failures.append(f"the summary has {len(rows)} rows")
        return
    for row, (key, value) in zip(rows, native):
        unit = next((u for k, u in SUMMARY_UNITS.items() if key.endswith(k)), None)
        if unit is None:
            continue
        page_value = row.replace("\u2212", "-").removeprefix("±").removesuffix(unit)
        if page_value != (value or "нет"):
            failures.append(f"summary {key}: page {row!r}, native {value!r}")


# Targets (bass and treble turnover, bass and treble range), pot series, source
# and load as typed, with the stages quarvelline-calc takes for them.
DESIGNS = [
    (("150", "3000", "15", "15"), "E6", "0", "", []),
    (("100", "2500", "12", "10"), "E3", "38к", "1 МОм", ["--source-ohms", "38000", "--load-ohms", "1000000"]),
    (("80", "5000", "9,5", "14"), "1-2-5", "4{}7к", "100", ["--source-ohms", "4700", "--load-ohms", "100000"]),
]
# The standard column's units, by design's row: R and the resistors kOhm, C1 pF, C2..C4 uF.
DESIGN_SCALE = {"R1_R3": 1e3, "C1": 1e-12, "C2": 1e-6, "C3": 1e-6, "C4": 1e-6, "R2": 1e3, "R4": 1e3, "R5": 1e3}
DESIGN_FIGURES = ["bass_turnover_hz", "treble_turnover_hz", "bass_range_db", "treble_range_db"]


def run_design(driver, targets, series, source, load):
    """What the page shows after «Подобрать»: the parts' values in SI, the figures reached, the message."""
    driver.execute_script(
        "for (const [id, v] of [['source', arguments[0]], ['load', arguments[1]]]) {"
        "  const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change')); }"
        "arguments[2].forEach((v, i) => { document.getElementById('design-target-' + i).value = v; });"
        "document.getElementById('design-pot-series').value = arguments[3];",
        source, load, [t.replace(",", ".") for t in targets], series)
    driver.find_element(By.ID, "design-run").click()
    return driver.execute_script(
        "return [[...document.querySelectorAll('#design-parts dd')].map(d => Number(d.dataset.si)),"
        " [0, 1, 2, 3].map(i => document.getElementById('design-reached-' + i).textContent),"
        " document.getElementById('design-message').textContent]")


def check_design(driver, separator, failures):
    for targets, series, source, load, stages in DESIGNS:
        name = f"design {'/'.join(targets)} {series}"
        parts, reached, message = run_design(driver, targets, series, source.format(separator), load)
        args = ["design", "--separator", separator, "--pot-series", series, *stages]
        for option, value in zip(["--bass-turnover", "--treble-turnover", "--bass-range", "--treble-range"], targets):
            args += [option, value.replace(",", separator)]
        rows = [line.split("\t") for line in native_output(*args).splitlines()]
        standard = [float(row[2].replace(separator, ".")) * DESIGN_SCALE[row[0]] for row in rows[:8]]
        if len(parts) != 8 or any(abs(p - n) > 1e-9 * abs(n) for p, n in zip(parts, standard)):
            failures.append(f"{name}: page parts {parts}, native {standard} ({message!r})")
        figures = dict(row for row in rows[8:] if len(row) == 2)
        native_reached = [figures[key] for key in DESIGN_FIGURES]
        page_reached = [text.removeprefix("±").removesuffix(" Гц").removesuffix(" дБ") for text in reached]
        if page_reached != native_reached:
            failures.append(f"{name}: page reaches {reached}, native {native_reached}")
    # Out of reach: the interval quarvelline-calc names, in the window's words.
    _, _, message = run_design(driver, ("150", "3000", "30", "15"), "E6", "0", "")
    refused = subprocess.run([CALC, "design", "--separator", ".", "--bass-turnover", "150", "--treble-turnover",
                              "3000", "--bass-range", "30", "--treble-range", "15"], capture_output=True,
                             env=dict(os.environ, LC_ALL="C"))
    low, high = refused.stderr.decode().split(": ")[-1].split(" dB")[0].split(" to ")
    wanted = f"Достижимо при остальных заданных значениях: от {low} до {high} дБ.".replace(".", separator, 2)
    if refused.returncode != 1 or not message.startswith("Не подобрать: пределы регулировки НЧ") or wanted not in message:
        failures.append(f"design out of reach: page {message!r}, native {refused.stderr.decode()!r}")
    driver.execute_script(
        "for (const [id, v] of [['source', '0'], ['load', '']]) {"
        "  const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change')); }")


BAND = {"resistors": "5", "capacitors": "10", "pots": "20", "mid": "20"}
BAND_SAMPLES = "10000"


def check_band(driver, separator, failures):
    """The band, switched on from the keyboard, runs in its worker while the page
    answers a pot's steps at once, and ends as quarvelline-calc's band."""
    driver.execute_script(
        "for (const [id, v] of Object.entries(arguments[0])) document.getElementById('tolerance-' + id).value = v;"
        "document.getElementById('samples').value = arguments[1];", BAND, BAND_SAMPLES)
    driver.find_element(By.ID, "band").send_keys(Keys.SPACE)
    running = lambda d: d.execute_script("return window.quarvelline.bandRunning()")
    WebDriverWait(driver, 10).until(running)
    before = driver.execute_script("return document.getElementById('plot').innerHTML")
    started = time.monotonic()
    driver.find_element(By.ID, "bass").send_keys(*[Keys.ARROW_LEFT] * 10)
    stepped = time.monotonic() - started
    after = driver.execute_script("return document.getElementById('plot').innerHTML")
    if after == before or not running(driver):
        failures.append("the page did not redraw while the band ran")
    if stepped > 5:
        failures.append(f"ten pot steps took {stepped:.1f} s while the band ran")
    WebDriverWait(driver, 120).until(
        lambda d: not running(d) and "fill-opacity" in d.execute_script("return document.getElementById('plot').innerHTML"))
    WebDriverWait(driver, 120).until(lambda d: not d.execute_script(
        "return window.quarvelline.bandRunning() || document.getElementById('band-status').textContent"))
    delimiter = ";" if separator == "," else ","
    csv = driver.execute_script("return window.quarvelline.shown.csv").split("\r\n")
    page_band = [row.split(delimiter)[-2:] for row in csv[2:] if row]
    tolerance = "r={resistors},c={capacitors},pot={pots},mid={mid}".format(**BAND)
    native = native_output("response", "--separator", separator, "--treble", "0.6", "--bass", "0.4", "--points", "24",
                           "--tolerance", tolerance, "--samples", BAND_SAMPLES, "--seed", "1", "120")
    native_band = [row.split(delimiter)[3:5] for row in native.splitlines()[1:]]
    if page_band != native_band:
        failures.append(f"the band: page {page_band[:2]}..., native {native_band[:2]}...")


# Inputs for the report: calculated, refused, and with what Windows-1251
# lacks (the euro sign it has, CJK and a tag character it has not).
REPORT_INPUTS = ["120", "abc", "1\u20ac2\u4e2d \U000E0041\u2116\u0401"]


def check_report(driver, download_dir, failures):
    for i, value in enumerate(REPORT_INPUTS):
        driver.execute_script(
            "const r = document.getElementById('r'); r.value = arguments[0];"
            "r.dispatchEvent(new Event('input'));", value)
        driver.find_element(By.ID, "calculate").click()
        texts = driver.execute_script("return arguments[0].map(f => document.getElementById(f).textContent)", FIELDS)
        saved = os.path.join(download_dir, "Save Quarvelline.txt")
        if os.path.exists(saved):
            os.remove(saved)
        # By the button and by Ctrl+S in turn.
        if i % 2 == 0:
            driver.find_element(By.ID, "save").click()
        else:
            driver.find_element(By.ID, "r").send_keys(Keys.CONTROL, "s")
        deadline = time.monotonic() + 10
        while not os.path.exists(saved) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not os.path.exists(saved):
            failures.append(f"report {value!r}: nothing saved")
            continue
        with open(saved, "rb") as f:
            page = f.read()
        window = subprocess.run([REPORT_PROBE, value, *texts], capture_output=True, check=True).stdout
        if page != window:
            failures.append(f"report {value!r}: page {page!r} != window {window!r}")


def run(separator):
    failures = []
    with tempfile.TemporaryDirectory() as profile, tempfile.TemporaryDirectory() as downloads:
        driver = browser(LANGUAGES[separator], profile)
        try:
            driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
            driver.get("file://" + os.path.abspath(PAGE))
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready"))
            fetched = driver.execute_script(
                "return performance.getEntriesByType('resource').map(e => e.name)"
                ".filter(n => !n.startsWith('data:') && !n.startsWith('blob:'))")
            failures.extend(f"the page fetched {name}" for name in fetched)
            page_separator = driver.execute_script("return window.quarvelline.separator")
            if page_separator != separator:
                return [f"{LANGUAGES[separator]}: the page takes {page_separator!r} as separator"]
            check_table(driver, separator, failures)
            check_commands(driver, failures)
            check_module(driver, separator, failures)
            check_plot(driver, separator, failures)
            check_summary(driver, separator, failures)
            check_design(driver, separator, failures)
            check_band(driver, separator, failures)
            check_report(driver, downloads, failures)
            errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
            failures.extend(f"console: {e['message'][:300]}" for e in errors)
        finally:
            driver.quit()
    return failures


MAX_BYTES = 2 * 1024 * 1024


def main():
    failures = []
    size = os.path.getsize(PAGE)
    print(f"{PAGE}: {size} bytes")
    if size > MAX_BYTES:
        failures.append(f"the page has {size} bytes, more than {MAX_BYTES}")
    for separator in LANGUAGES:
        started = time.monotonic()
        found = run(separator)
        print(f"separator {separator!r}: {len(found)} failures, {time.monotonic() - started:.1f} s")
        failures += found
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
