#!/usr/bin/env python3
"""The web page of a grid, solved in a real browser.

webpage_browser.py SAMPLE_TOOL OUT_DIR

SAMPLE_TOOL writes the page of the small sample grid (7 x 8, see WebPageSamples.cpp) into
OUT_DIR. Chromium, headless and driven by Selenium through chromedriver, opens it from the
disk, and a reader types a few letters with the keyboard (one of them wrong, one accented),
moves with the arrows, erases with Backspace, asks « Vérifier » and sees the wrong letter
marked; reloads the page and finds the letters kept; asks « Solution ». The screenshots at
phone width (390 px) and desktop width (1280 px) are left in OUT_DIR.

Exits 77 (skipped) only when Chromium, chromedriver or Selenium is missing.
"""
import base64
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("Selenium (python3-selenium) is missing: the browser test is skipped")
    sys.exit(SKIP)

COLUMNS = 8


def index(row, column):
    """The page's number of a cell, rows and columns counted from 1."""
    return (row - 1) * COLUMNS + (column - 1)


class Page:
    def __init__(self, driver):
        self.driver = driver

    def cell(self, i):
        return self.driver.find_element(By.CSS_SELECTOR, f'#g .k[data-i="{i}"]')

    def letters(self, cells):
        return "".join(self.cell(i).text or "." for i in cells)

    def classes(self, i):
        return self.cell(i).get_attribute("class").split()

    def current(self):
        return int(self.driver.find_element(By.CSS_SELECTOR, "#g .k.c").get_attribute("data-i"))

    def tap(self, i):
        ActionChains(self.driver).move_to_element(self.cell(i)).click().perform()

    def type(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def box(self, selector):
        return self.driver.execute_script(
            "var r=document.querySelector(arguments[0]).getBoundingClientRect();"
            "return {left:r.left,right:r.right,top:r.top,bottom:r.bottom};", selector)

    def screenshot(self, path):
        """The whole page, beyond the window's height."""
        height = self.driver.execute_script("return document.documentElement.scrollHeight")
        width = self.driver.execute_script("return document.documentElement.clientWidth")
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}})
        pathlib.Path(path).write_bytes(base64.b64decode(shot["data"]))


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def main():
    tool, out = sys.argv[1], pathlib.Path(sys.argv[2])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        print("Chromium or chromedriver is missing: the browser test is skipped")
        return SKIP

    out.mkdir(parents=True, exist_ok=True)
    page_path = out / "grille.html"
    subprocess.run([tool, str(page_path)], check=True, timeout=60)

    profile = tempfile.mkdtemp(prefix="vorane-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--lang=fr-FR", "--window-size=1280,900", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)
    try:
        driver.set_page_load_timeout(30)
        driver.set_script_timeout(30)
        page = Page(driver)
        desktop = {"width": 1280, "height": 900, "deviceScaleFactor": 1, "mobile": False}
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", desktop)
        driver.get(page_path.as_uri())
        WebDriverWait(driver, 10).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#g .k")) == 7 * COLUMNS)

        # Row 3 is ROSE: R, o, z (wrong), é (folded to E).
        rose = [index(3, c) for c in range(1, 5)]
        page.cell(rose[0]).click()
        check(page.current() == rose[0], "a click picks the cell")
        marked = driver.find_elements(By.CSS_SELECTOR, "#defs li.a")
        check(len(marked) == 1 and marked[0].text.startswith("3 - Fleur"), "the row's definition is marked")
        check(all("r" in page.classes(i) for i in rose), "the run is highlighted")
        page.type("R", "o", "z", "é")
        check(page.letters(rose) == "ROZE", "letters typed, the accent folded")
        check(page.current() == rose[3], "the last letter of the run keeps the cursor")

        # Down from E to row 4 (a cell without a solution), a letter, Backspace erases it.
        page.type(Keys.ARROW_DOWN)
        check(page.current() == index(4, 4), "the down arrow moves down")
        down = driver.find_elements(By.CSS_SELECTOR, "#defs li.a")
        check(len(down) == 1 and down[0].text.startswith("D"), "column D's definition is marked")
        page.type("x")
        check(page.cell(index(4, 4)).text == "X", "a letter typed going down")
        page.type(Keys.BACKSPACE)
        check(page.cell(index(4, 4)).text == "", "Backspace erases")
        page.type("1", "œ")
        check(page.cell(index(4, 4)).text == "", "a digit and œ are no letters")

        driver.find_element(By.ID, "verifier").click()
        check("f" in page.classes(rose[2]), "« Vérifier » marks the wrong letter")
        check(all("f" not in page.classes(i) for i in (rose[0], rose[1], rose[3])), "and only it")
        check(driver.find_element(By.ID, "etat").text == "1 lettre fausse, marquée en rouge.", "and says so")
        page.type(Keys.ARROW_UP)
        check(page.current() == rose[3], "after a button, the keys go to the grid again")

        # Markup in a definition is shown as text.
        row4 = driver.find_elements(By.CSS_SELECTOR, "#dh li")[3]
        check(row4.text == "4 - </script><b>gras</b>" and len(row4.find_elements(By.TAG_NAME, "b")) == 1,
              "a definition holding markup stays text")

        page.screenshot(out / "webpage-bureau.png")
        grid, definitions = page.box("#g"), page.box("#defs")
        check(definitions["left"] >= grid["right"], "the definitions beside the grid at 1280 px")

        driver.refresh()
        WebDriverWait(driver, 10).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#g .k")) == 7 * COLUMNS)
        check(page.letters(rose) == "ROZE", "the letters are kept after a reload")
        check(page.cell(index(4, 4)).text == "", "the erased one too")

        phone = {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True}
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", phone)
        driver.refresh()
        WebDriverWait(driver, 10).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#g .k")) == 7 * COLUMNS)
        # Taps at the cell's place: once there, the cell is under the input that takes the letters.
        page.tap(index(3, 1))
        page.tap(index(3, 1))  # a second tap turns the run downwards
        check(page.current() == index(3, 1) and "r" in page.classes(index(1, 1)), "a second tap changes direction")
        page.screenshot(out / "webpage-telephone.png")
        grid, definitions = page.box("#g"), page.box("#defs")
        width = driver.execute_script("return document.documentElement.clientWidth")
        check(grid["right"] <= width and definitions["top"] >= grid["bottom"],
              "the grid fits the 390 px width, the definitions below it")
        check(driver.execute_script("return document.documentElement.scrollWidth") <= width, "nothing wider than the phone")

        driver.find_element(By.ID, "solution").click()
        driver.switch_to.alert.accept()
        check(page.letters(rose) == "ROSE" and "v" in page.classes(rose[2]), "« Solution » shows every letter")
        check(page.letters([index(5, c) for c in range(1, 4)]) == "NEZ", "an accented solution letter is folded")
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
