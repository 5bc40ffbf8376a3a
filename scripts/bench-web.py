#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Times quarvelline.html in headless Chromium: from navigation to the page
# taking input (the module compiled and the view drawn), and one step of a
# pot's range input redrawn (the median of 100).
#   scripts/bench-web.py [PAGE]    (default build-web/web/quarvelline.html)
import os
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web/web/quarvelline.html")
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
with tempfile.TemporaryDirectory() as profile:
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile, "--window-size=1280,1000"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        ready = []
        for _ in range(5):
            driver.get("file://" + page)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready"))
            ready.append(driver.execute_script("return window.quarvelline.readyAt"))
        steps = driver.execute_script("""
            const r = document.getElementById('r');
            r.value = '120';
            document.getElementById('calculate').click();
            const treble = document.getElementById('treble');
            const times = [];
            for (let i = 0; i < 100; ++i) {
              treble.value = String((i % 100) / 10);
              const start = performance.now();
              treble.dispatchEvent(new Event('input'));
              times.push(performance.now() - start);
            }
            return times;""")
    finally:
        driver.quit()
print(f"{page}: {os.path.getsize(page)} bytes")
print(f"time to interactive: median {statistics.median(ready):.0f} ms of {len(ready)} loads")
print(f"one pot step redrawn: median {statistics.median(steps):.1f} ms, slowest {max(steps):.1f} ms")
