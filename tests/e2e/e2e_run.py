#!/usr/bin/env python3
"""End-to-end run of the real program, as a user would use it.

Starts the sample site on a free port, writes a 配置.ini pointing at it into a temporary working
directory, starts corvelle under its own Xvfb display with a fake browser first on its PATH, types fund
codes with xdotool, releases the mouse over "分析", presses "导出" until the save dialog appears (the
list is complete only then), accepts the proposed name, and compares the written .txt file with what
the sample site's data says it must hold. Then it presses "价格▼" and checks the next export's order,
double-clicks the first row and checks the address the fake browser was handed, opens 我的持仓穿透 from the
context menu, types an amount for the first fund and checks the table by industry that 复制表格 copies
(the clipboard is read with xclip; wine hands its clipboard to X), opens 持仓变化 and checks one fund's
新进 and 退出 in the stocks 复制表格 copies, opens 今日估算 and checks the first fund's 前十大贡献 and the
total line of what 复制表格 copies against the changes the sample site's quotes give, opens the About window
and checks the page its 捐助 link hands the browser (the one shipped with the program), imports a CSV of
holdings through 导入持仓…, runs the analysis from the codes it put in the box and checks the export and the
look-through's table by industry against the imported amounts, presses ★ once, closes the window like a
window manager does and checks that 配置.ini holds the new theme and the imported codes and amounts.

Usage: e2e_run.py BUILD_DIR SOURCE_DIR [ARTIFACT_DIR] [--all-funds] [--wine=RUNNER] [--site=PROGRAM]
                  [--installed=PROGRAM]
With --all-funds every fund the sample site serves is typed (the benchmarks use it for peak memory).
With --wine the Windows build's corvelle.exe in BUILD_DIR runs through RUNNER (the build's wine runner),
and --site names the sample site to serve from (a native one: the Windows build's would need wine too).
With --installed the program run is an installed corvelle (from the Debian package, say) instead of the
build's: its save dialog opens in the working directory, so the exports are looked for there.
"""
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import expected_export  # noqa: E402
import xwindow  # noqa: E402

# The look-through step types this many yuan for the first fund, whose rows are plain.
LOOK_THROUGH_YUAN = 10000
CODES = ["481010", "002264", "481010", "", "0022645", "110011", "005827", "161005", "163402", "000083"]
# What the import step's CSV holds: code, then name and yuan held (whole hundreds, so every stock's share
# of them is whole fen). The names carry digits and brackets, as real ones do.
IMPORTED = {"005827": ("易方达蓝筹精选混合", 12300), "161725": ("招商中证白酒指数(LOF)A", 8000),
            "000083": ("汇添富消费行业混合", 5000)}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def start_display():
    """Starts a private Xvfb; it picks a free display number itself and reports it once it is ready."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return f":{number}", proc


def click(x, y):
    xwindow.xdotool("mousemove", str(x), str(y))
    xwindow.xdotool("click", "1")


class E2EFailure(Exception):
    pass


def fail(message):
    raise E2EFailure(message)


def wait_until(condition, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(interval)
    return None


def fake_browser(folder):
    """A stand-in for the desktop's browser launcher, which Qt looks up on the PATH: it writes each address
    it is handed to a log, one per line. Returns the folder to put first on the PATH and the log."""
    folder.mkdir()
    log = folder / "opened.log"
    script = folder / "xdg-open"
    script.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{log}'\n")
    script.chmod(0o755)
    return folder, log


def export_list(left, top, folder, artifacts, shot):
    """Presses 导出 until the save dialog appears (the list is complete only then), accepts the proposed
    name with Enter once the dialog holds the keyboard focus, and returns the file written, which must be
    in folder (where the dialog opens)."""
    for old in folder.glob("*.Marlune.txt"):
        old.unlink()
    dialog = None
    deadline = time.monotonic() + 90
    while not dialog and time.monotonic() < deadline:
        click(left + 528 + 32, top + 554 + 16)  # 导出
        message = []
        for _ in range(20):
            dialog = xwindow.find_windows("^保存文件$")
            message = xwindow.find_windows("^信息：$")
            if dialog or message:
                break
            time.sleep(0.1)
        if message and not dialog:
            # The list is still filling: the box says so; Enter closes it once it has the keyboard.
            if xwindow.wait_for_focus("^信息：$", 10) is None:
                fail("the message box never took the keyboard focus")
            xwindow.xdotool("key", "Return")
            if not wait_until(lambda: not xwindow.find_windows("^信息：$"), 10):
                fail("Enter did not close the message box")
        elif not dialog:
            time.sleep(0.5)  # an empty list: the press did nothing; try again shortly
    if not dialog:
        fail("the save dialog never appeared")
    if shot:
        subprocess.run(["import", "-window", "root", str(artifacts / shot)])
    if xwindow.wait_for_focus("^保存文件$", 10) is None:
        fail("the save dialog never took the keyboard focus")
    xwindow.xdotool("key", "Return")
    written = wait_until(lambda: sorted(folder.glob("*.Marlune.txt")), 10)
    if not written:
        fail(f"no .Marlune.txt file appeared in {folder}")
    if not wait_until(lambda: not xwindow.find_windows("^保存文件$"), 10):
        fail("the save dialog stayed open after Enter")
    return written[-1]


def paste_into_focus(text):
    """Puts text on the clipboard with xclip (which stays behind to serve it) and pastes it with Ctrl+V."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    if not wait_until(lambda: clipboard_lines() == [text], 5, interval=0.1):
        fail(f"the clipboard did not take {text!r}")
    xwindow.xdotool("key", "--delay", "80", "ctrl+a", "ctrl+v")


def clipboard_lines():
    """The clipboard's text as lines (read with xclip: wine hands its clipboard to X), none when empty."""
    result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True)
    return result.stdout.decode("utf-8", "replace").splitlines() if result.returncode == 0 else []


def check_industry_copy(window, want, shot, when):
    """Shows the table by industry of the open 我的持仓穿透, saves the screen as shot, presses 复制表格,
    checks that what it copied begins with the lines want, and closes the window."""
    # Ctrl+Tab shows the other table, 按行业, and leaves the keyboard on the tabs; Tab goes on to the
    # table, Tab again to 复制表格, which Space presses.
    xwindow.xdotool("key", "--delay", "80", "ctrl+Tab")
    time.sleep(0.3)
    subprocess.run(["import", "-window", "root", str(shot)])
    xwindow.xdotool("key", "--delay", "80", "Tab", "Tab", "space")
    copied = []

    def copied_want():
        nonlocal copied
        copied = clipboard_lines()
        return copied[:len(want)] == want

    if not wait_until(copied_want, 10):
        fail(f"{when}复制表格 on the table by industry gave {copied[:len(want)]}, not {want}")
    xwindow.request_close(window, os.environ["DISPLAY"])
    if not wait_until(lambda: not xwindow.find_windows("^我的持仓穿透$"), 10):
        fail("我的持仓穿透 stayed open after it was asked to close")


def check_industry_table(left, top, data, artifacts):
    """Opens 我的持仓穿透 from the list's context menu on the selected row, types an amount for the
    first fund (its field has the keyboard, its text selected, when the window opens), shows the table
    by industry, copies it with 复制表格 and compares the clipboard with what the site's data gives."""
    xwindow.xdotool("mousemove", str(left + 176 + 60), str(top + 56 + 10))
    xwindow.xdotool("click", "3")
    time.sleep(0.5)
    # 持有基金…, 基金重合度…, 我的持仓穿透…: the third entry.
    xwindow.xdotool("key", "--delay", "80", "Down", "Down", "Down", "Return")
    window = xwindow.wait_for_window("^我的持仓穿透$", 10)
    if window is None:
        fail("the context menu's third entry did not open 我的持仓穿透")
    if xwindow.wait_for_focus("^我的持仓穿透$", 10) is None:
        fail("我的持仓穿透 never took the keyboard focus")
    xwindow.xdotool("type", "--delay", "20", str(LOOK_THROUGH_YUAN))
    want = expected_export.expected_industry_lines(data, CODES[0], LOOK_THROUGH_YUAN)
    check_industry_copy(window, want, artifacts / "e2e-lookthrough.png", "")


def check_holdings_change(left, top, artifacts):
    """Opens 持仓变化 from the list's context menu, copies the stocks of every fund with 复制表格 (which has
    the keyboard when the window opens) and checks that 481010 took in 宁德时代, its first holding, which
    its previous quarter on the sample site lacks, and dropped exactly one stock, and that 163402, whose
    newest year holds one quarter, took in one stock against the year before."""
    xwindow.xdotool("mousemove", str(left + 176 + 60), str(top + 56 + 10))
    xwindow.xdotool("click", "3")
    time.sleep(0.5)
    # 持有基金…, 基金重合度…, 我的持仓穿透…, 持仓变化…: the fourth entry.
    xwindow.xdotool("key", "--delay", "80", "Down", "Down", "Down", "Down", "Return")
    window = xwindow.wait_for_window("^持仓变化$", 10)
    if window is None:
        fail("the context menu's fourth entry did not open 持仓变化")
    if xwindow.wait_for_focus("^持仓变化$", 10) is None:
        fail("持仓变化 never took the keyboard focus")
    lines = []

    def copied_both_marks():
        nonlocal lines
        xwindow.xdotool("key", "space")
        time.sleep(0.3)
        lines = clipboard_lines()
        fund = [line.split("\t") for line in lines if line.startswith("481010\t")]
        # 163402's latest quarter is the first of its year: it is compared with the year before's last.
        first_quarter = [line.split("\t") for line in lines if line.startswith("163402\t")]
        return (any(cells[2] == "300750" and cells[7] == "新进" for cells in fund if len(cells) == 8) and
                sum(1 for cells in fund if len(cells) == 8 and cells[7] == "退出") == 1 and
                sum(1 for cells in first_quarter if len(cells) == 8 and cells[7] == "新进") == 1)

    if not wait_until(copied_both_marks, 20, interval=0.5):
        fail(f"复制表格 in 持仓变化 gave {lines[:12]}, without 481010's 新进 300750 and one 退出, or without "
             "163402's 新进 across the year")
    subprocess.run(["import", "-window", "root", str(artifacts / "e2e-holdings-change.png")])
    xwindow.request_close(window, os.environ["DISPLAY"])
    if not wait_until(lambda: not xwindow.find_windows("^持仓变化$"), 10):
        fail("持仓变化 stayed open after it was asked to close")


def check_today_estimate(left, top, data, artifacts):
    """Opens 今日估算 from the list's context menu, copies its table with 复制表格 (which has the keyboard
    when the window opens) and checks the first fund's 前十大贡献 and the total line against the changes
    of the sample site's data: only the first fund has an amount, the one the look-through step typed."""
    xwindow.xdotool("mousemove", str(left + 176 + 60), str(top + 56 + 10))
    xwindow.xdotool("click", "3")
    time.sleep(0.5)
    # 持有基金…, 基金重合度…, 我的持仓穿透…, 持仓变化…, 今日估算…: the fifth entry.
    xwindow.xdotool("key", "--delay", "80", "Down", "Down", "Down", "Down", "Down", "Return")
    window = xwindow.wait_for_window("^今日估算$", 10)
    if window is None:
        fail("the context menu's fifth entry did not open 今日估算")
    if xwindow.wait_for_focus("^今日估算$", 10) is None:
        fail("今日估算 never took the keyboard focus")
    contribution, total = expected_export.expected_today(data, CODES[0], LOOK_THROUGH_YUAN)
    lines = []

    def copied_the_estimate():
        nonlocal lines
        xwindow.xdotool("key", "space")
        time.sleep(0.3)
        lines = clipboard_lines()
        fund = [line.split("\t") for line in lines if line.startswith(CODES[0] + "\t")]
        return (len(fund) == 1 and len(fund[0]) == 7 and fund[0][3] == contribution and lines and
                lines[-1] == total)

    if not wait_until(copied_the_estimate, 10, interval=0.5):
        fail(f"复制表格 in 今日估算 gave {lines}, without {CODES[0]}'s 前十大贡献 {contribution} or the total "
             f"line {total!r}")
    subprocess.run(["import", "-window", "root", str(artifacts / "e2e-today.png")])
    xwindow.request_close(window, os.environ["DISPLAY"])
    if not wait_until(lambda: not xwindow.find_windows("^今日估算$"), 10):
        fail("今日估算 stayed open after it was asked to close")


def check_import(left, top, data, exports, artifacts, work, wine):
    """Empties the code box, imports a CSV as a spreadsheet on a Chinese Windows saves it (GBK, a header
    naming the amount's column behind another number, amounts with thousands commas in quotes) through
    导入持仓… and its 打开… dialog, confirms the preview with Enter, runs the analysis from the codes the
    import put in the box, checks the export of that run, and copies the look-through's table by
    industry: its shares of the total check the total of the imported amounts."""
    # Under wine the name is typed in ASCII: keys for Chinese characters do not reach the Windows program.
    csv = work / ("holdings.csv" if wine else "持仓.csv")
    lines = ["基金代码,基金名称,持有份额,持有金额(元)"]
    lines += [f'{code},{name},1000.00,"{yuan:,}.00"' for code, (name, yuan) in IMPORTED.items()]
    csv.write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))

    click(left + 24 + 64, top + 112 + 100)  # into 编辑框_代码
    xwindow.xdotool("key", "--delay", "80", "ctrl+a", "BackSpace")
    click(left + 24 + 64, top + 592 + 14)  # 导入持仓…
    if xwindow.wait_for_focus("^导入持仓$", 10) is None:
        fail("导入持仓… did not open its window with the keyboard on it")
    # 粘贴 has the keyboard; Tab reaches 打开…, which Space presses.
    xwindow.xdotool("key", "--delay", "80", "Tab", "space")
    if xwindow.wait_for_focus("^打开持仓$", 10) is None:
        fail("打开… did not open the file dialog")
    # Wine shows this machine's root as drive Z:, where the Windows program finds the file.
    name = "Z:" + str(csv).replace("/", "\\") if wine else str(csv)
    if wine:
        xwindow.xdotool("type", "--delay", "20", name)
    else:
        # Pasted, not typed: xdotool types a character outside the keyboard map by remapping a spare key,
        # and on a busy machine the program reads the key after the next remapping (持仓 came out 仓仓).
        paste_into_focus(name)
    xwindow.xdotool("key", "Return")
    if not wait_until(lambda: not xwindow.find_windows("^打开持仓$"), 10):
        fail("the file dialog stayed open after Enter")
    # Without a window manager nobody hands the keyboard back when the dialog goes: a click on the
    # window's summary line (which takes no input) does.
    # Wine may take a moment to show the window again after its dialog has gone.
    importer = xwindow.wait_for_window("^导入持仓$", 10)
    if importer is None:
        fail("the import window closed with the file dialog")
    import_left, import_top, _, _ = xwindow.geometry(importer)
    click(import_left + 300, import_top + 51)
    if xwindow.wait_for_focus("^导入持仓$", 10) is None:
        fail("the import window did not take the keyboard back")
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", str(artifacts / "e2e-import-preview.png")])
    xwindow.xdotool("key", "Return")  # 确定, the default button
    if not wait_until(lambda: not xwindow.find_windows("^导入持仓$"), 10):
        fail("Enter did not confirm the import")

    codes = list(IMPORTED)
    click(left + 24 + 64, top + 546 + 20)  # press and release over 分析
    written = export_list(left, top, exports, artifacts, None)
    problems = expected_export.compare(written.read_bytes(), data, codes)
    shutil.copy(written, artifacts / "e2e-export-imported.txt")
    written.unlink()
    if problems:
        fail("after the import: " + "; ".join(problems))

    xwindow.xdotool("mousemove", str(left + 176 + 60), str(top + 56 + 10))
    xwindow.xdotool("click", "3")
    time.sleep(0.5)
    xwindow.xdotool("key", "--delay", "80", "Down", "Down", "Down", "Return")  # 我的持仓穿透…
    window = xwindow.wait_for_window("^我的持仓穿透$", 10)
    if window is None or xwindow.wait_for_focus("^我的持仓穿透$", 10) is None:
        fail("the context menu's third entry did not open 我的持仓穿透 after the import")
    want = expected_export.expected_industry_lines_for(data, {code: yuan for code, (_, yuan) in IMPORTED.items()})
    check_industry_copy(window, want, artifacts / "e2e-import-lookthrough.png", "after the import, ")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    options = dict(a[2:].partition("=")[::2] for a in sys.argv[1:] if a.startswith("--"))
    all_funds = "all-funds" in options
    build = pathlib.Path(args[0]).resolve()
    source = pathlib.Path(args[1]).resolve()
    artifacts = pathlib.Path(args[2] if len(args) > 2 else build / "e2e-artifacts").resolve()
    artifacts.mkdir(parents=True, exist_ok=True)
    if options.get("installed"):
        program = [str(pathlib.Path(options["installed"]).resolve())]
    elif options.get("wine"):
        program = [options["wine"], str(build / "corvelle.exe")]
        xwindow.hand_focus = True
    else:
        program = [str(build / "corvelle")]
    site = options.get("site") or build / "tools" / "sample-site" / "corvelle-sample-site"
    data = source / "tools" / "sample-site" / "data"
    codes = list(expected_export.load(data)[1]) if all_funds else CODES

    port = free_port()
    work = pathlib.Path(tempfile.mkdtemp(prefix="corvelle-e2e-"))
    # The save dialog opens in the executable's folder, or in the working directory for an installed
    # program, whose folder is the system's.
    exports = work if options.get("installed") else build
    settings = work / "配置.ini"
    settings.write_bytes(
        f"[设置]\r\n颜色=2\r\n[网络]\r\n基金网址=http://127.0.0.1:{port}/\r\n行情网址=http://127.0.0.1:{port}\r\n"
        f"档案网址=http://127.0.0.1:{port}\r\n"
        .encode("gbk"))

    processes = []
    try:
        site_proc = subprocess.Popen([str(site), "--port", str(port), "--data", str(data)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(site_proc)
        if not wait_port(port):
            fail("the sample site did not start")

        display, xvfb = start_display()
        processes.append(xvfb)
        os.environ["DISPLAY"] = display
        env = dict(os.environ, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)

        browser_bin, browser_log = fake_browser(work / "browser")
        env["PATH"] = f"{browser_bin}{os.pathsep}{env.get('PATH', '')}"

        app = subprocess.Popen(program, cwd=work, env=env)
        processes.append(app)
        # Under wine the first start in a prefix also loads wine itself: give it longer.
        window = xwindow.wait_for_window("^Corvelle 3.0", 90 if options.get("wine") else 30)
        if window is None:
            fail("the main window did not appear")
        left, top, _, _ = xwindow.geometry(window)

        click(left + 24 + 64, top + 56 + 100)  # into 编辑框_代码
        if xwindow.wait_for_focus("^Corvelle 3.0", 10) is None:
            fail("the main window never took the keyboard focus")
        for index, code in enumerate(codes):
            if code:
                xwindow.xdotool("type", "--delay", "20", code)
            if index + 1 < len(codes):
                xwindow.xdotool("key", "Return")
        click(left + 24 + 64, top + 546 + 20)  # press and release over 分析

        written = export_list(left, top, exports, artifacts, "e2e-dialog.png")
        subprocess.run(["import", "-window", "root", str(artifacts / "e2e-filled.png")], env=env)
        status_file = pathlib.Path(f"/proc/{app.pid}/status")
        status = status_file.read_text() if status_file.exists() else ""
        peak = next((line for line in status.splitlines() if line.startswith("VmHWM")), "VmHWM: ?")
        print("corvelle peak resident memory after the analysis:", peak.split(":", 1)[1].strip())
        problems = expected_export.compare(written.read_bytes(), data, codes)
        shutil.copy(written, artifacts / "e2e-export.txt")
        written.unlink()
        if problems:
            fail("; ".join(problems))

        # One press on 价格▼: the next export holds the same rows, by price.
        click(left + 392 + 51, top + 16 + 16)
        written = export_list(left, top, exports, artifacts, None)
        by_price = written.read_bytes()
        problems = expected_export.compare(by_price, data, codes, order="price")
        shutil.copy(written, artifacts / "e2e-export-by-price.txt")
        written.unlink()
        if problems:
            fail("after 价格▼: " + "; ".join(problems))

        # A double-click on the first row hands that stock's page to the browser.
        first_code = by_price.split(b"\t", 1)[0].decode("gbk")
        want = expected_export.expected_link(data, codes, first_code, port)
        xwindow.xdotool("mousemove", str(left + 176 + 60), str(top + 56 + 10))
        xwindow.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        opened = wait_until(lambda: browser_log.exists() and browser_log.read_text().splitlines(), 10)
        if opened != [want]:
            fail(f"the double-click on {first_code} opened {opened}, not [{want!r}]")

        checked = ["rows", "both orders", "the opened link"]
        if codes is CODES:
            check_industry_table(left, top, data, artifacts)
            check_holdings_change(left, top, artifacts)
            check_today_estimate(left, top, data, artifacts)
            checked += ["the table by industry", "持仓变化", "今日估算"]

        if codes is CODES:
            check_import(left, top, data, exports, artifacts, work, bool(options.get("wine")))
            checked += ["the import and its look-through"]

        if not options.get("wine"):
            # The About window's 捐助 link opens the page that ships with the program, from the program's
            # data folder: share/corvelle when installed, the build folder beside the executable otherwise.
            data_folder = (pathlib.Path(program[0]).parent.parent / "share" / "corvelle"
                           if options.get("installed") else build)
            want_page = (data_folder / "docs" / "about-donate.html").as_uri()
            click(left + 654 + 40, top + 549 + 20)  # 关于
            about = xwindow.wait_for_window("^关于$", 10)
            if about is None:
                fail("the About window did not appear")
            about_left, about_top, _, _ = xwindow.geometry(about)
            click(about_left + 435 + 20, about_top + 23 + 16)  # 捐助
            opened = wait_until(lambda: browser_log.read_text().splitlines()[1:], 10)
            if opened != [want_page]:
                fail(f"the About window's 捐助 link opened {opened}, not [{want_page!r}]")
            xwindow.request_close(about, display)
            if not wait_until(lambda: not xwindow.find_windows("^关于$"), 10):
                fail("the About window stayed open after it was asked to close")

        click(left + 611 + 16, top + 554 + 16)  # ★: theme 2 becomes 3, saved when the window closes

        xwindow.request_close(window, display)
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the program did not end after its window was closed")
        if app.returncode != 0:
            fail(f"the program exited with {app.returncode}")
        text = settings.read_bytes()
        if "颜色=3".encode("gbk") not in text or f"基金网址=http://127.0.0.1:{port}/".encode("gbk") not in text:
            fail(f"配置.ini after ★ and closing: {text!r}")
        if "the import and its look-through" in checked:
            saved = [f"代码={','.join(IMPORTED)}"] + [f"{code}={yuan}" for code, (_, yuan) in IMPORTED.items()]
            if any(line.encode("gbk") not in text for line in saved):
                fail(f"配置.ini after the import and closing lacks {saved}: {text!r}")
        print(f"E2E PASSED: {', '.join(checked)} and 配置.ini as expected; artefacts in", artifacts)
    except E2EFailure as failure:
        # What the screen showed when it went wrong, for whoever reads the CI log.
        if os.environ.get("DISPLAY"):
            subprocess.run(["import", "-window", "root", str(artifacts / "e2e-failure.png")])
        print("E2E FAILED:", failure, "- screen saved as", artifacts / "e2e-failure.png")
        sys.exit(1)
    finally:
        for proc in reversed(processes):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
