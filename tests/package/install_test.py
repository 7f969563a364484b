#!/usr/bin/env python3
"""Checks the release packages: the zip's contents, and the installer run
silently under Wine in a private prefix, into the default folders and into
folders given on the command line. For each: every file placed, a second
install over the first keeps the user's settings file, and the uninstaller
removes every file it placed and nothing else.

usage: install_test.py PACKAGES_DIR VERSION WINEPREFIX
"""
import os
import shutil
import subprocess
import sys
import zipfile

PACKAGES, VERSION, PREFIX = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
NAME = f"gwmessenger-{VERSION}"
SETUP = os.path.join(PACKAGES, f"{NAME}-setup.exe")
ZIP = os.path.join(PACKAGES, f"{NAME}-win32.zip")

ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEARCH="win32", WINEDEBUG="-all")
ENV.pop("DISPLAY", None)  # silent runs open no window
WINE = shutil.which("wine") or shutil.which("wine-stable")
WINESERVER = shutil.which("wineserver") or shutil.which("wineserver-stable")

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def wine(*args):
    result = subprocess.run([WINE, *args], env=ENV, capture_output=True, text=True)
    # The uninstaller hands over to a copy of itself: wait for every process.
    subprocess.run([WINESERVER, "-w"], env=ENV, check=True)
    return result


def unix_path(windows_path):
    out = subprocess.run(["winepath", "-u", windows_path], env=ENV, capture_output=True, text=True)
    return out.stdout.strip()


def files_under(root):
    found = set()
    for top, _, names in os.walk(root):
        for n in names:
            found.add(os.path.relpath(os.path.join(top, n), root).replace(os.sep, "/"))
    return found


def registry_has(key):
    return wine("reg", "query", key).returncode == 0


def version_in_block(dll):
    marker = "FileVersion".encode("utf-16le") + b"\0\0"
    at = dll.find(marker)
    if at < 0:
        return None
    at += len(marker)
    at += at % 4  # the value starts on a 4-byte boundary
    end = dll.find(b"\0\0", at)
    end += (end - at) % 2
    return dll[at:end].decode("utf-16le")


# The zip: exactly the plug-in, the English pack, the guide and the licence.
payload = {
    "plugins/gwmessenger.dll",
    "languages/English/novell.xml",
    "languages/English/novell.dll",
    "user-guide.md",
    "LICENSE.txt",
}
with zipfile.ZipFile(ZIP) as z:
    entries = {n for n in z.namelist() if not n.endswith("/")}
    check(entries == {f"{NAME}/{p}" for p in payload}, f"zip holds {sorted(entries)}")
    packed = {p: z.read(f"{NAME}/{p}") for p in payload if f"{NAME}/{p}" in entries}
dll = packed.get("plugins/gwmessenger.dll", b"")
check(version_in_block(dll) == VERSION, f"version block of the packed plug-in: {version_in_block(dll)}")

# A fresh prefix of our own.
shutil.rmtree(PREFIX, ignore_errors=True)
subprocess.run([WINE, "wineboot", "-i"], env=ENV, capture_output=True)
subprocess.run([WINESERVER, "-w"], env=ENV, check=True)
appdata = unix_path(wine("cmd", "/c", "echo %APPDATA%").stdout.strip())
drive_c = unix_path("C:\\")
check(os.path.isdir(appdata), f"no APPDATA folder in the prefix ({appdata})")

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\gwmessenger"

# (case, installer arguments, root that holds all, plug-in and language folders under it)
host_default = os.path.join(appdata, "Messaging")
# Wine quotes an argument that holds a blank as a whole, a form the
# installer's options are not written in: these folders have none.
host_custom = os.path.join(drive_c, "ChatClient")
cases = [
    ("default folders", [], host_default, "plugins", "languages/English"),
    ("chosen folders",
     [r"/LANGDIR=C:\ChatClient\langpacks\English", r"/D=C:\ChatClient\add-ons"],
     host_custom, "add-ons", "langpacks/English"),
]

for case, args, root, plugins, languages in cases:
    placed = {
        f"{plugins}/gwmessenger.dll": packed.get("plugins/gwmessenger.dll"),
        f"{languages}/novell.xml": packed.get("languages/English/novell.xml"),
        f"{languages}/novell.dll": packed.get("languages/English/novell.dll"),
        f"{plugins}/gwmessenger/user-guide.md": packed.get("user-guide.md"),
        f"{plugins}/gwmessenger/LICENSE.txt": packed.get("LICENSE.txt"),
        f"{plugins}/gwmessenger/uninstall.exe": None,
    }
    settings = "settings/novell.ini"
    settings_text = b"[novell]\r\n[profile 0]\r\nusername=jsmith\r\nauto_connect=1\r\n"

    r = wine(SETUP, "/S", *args)
    check(r.returncode == 0, f"{case}: first install exits with {r.returncode}")
    check(files_under(root) == set(placed), f"{case}: installed {sorted(files_under(root))}")
    for rel, content in placed.items():
        path = os.path.join(root, rel)
        if content is not None and os.path.exists(path):
            with open(path, "rb") as f:
                check(f.read() == content, f"{case}: {rel} differs from the packed file")
    check(registry_has(UNINSTALL_KEY), f"{case}: no uninstall entry")

    os.makedirs(os.path.join(root, "settings"), exist_ok=True)
    with open(os.path.join(root, settings), "wb") as f:
        f.write(settings_text)
    r = wine(SETUP, "/S", *args)
    check(r.returncode == 0, f"{case}: second install exits with {r.returncode}")
    check(files_under(root) == set(placed) | {settings}, f"{case}: after the second install {sorted(files_under(root))}")
    with open(os.path.join(root, settings), "rb") as f:
        check(f.read() == settings_text, f"{case}: the second install changed the settings file")

    uninstaller = os.path.join(root, plugins, "gwmessenger", "uninstall.exe")
    r = wine(uninstaller, "/S")
    check(r.returncode == 0, f"{case}: uninstall exits with {r.returncode}")
    check(files_under(root) == {settings}, f"{case}: left after uninstall {sorted(files_under(root))}")
    check(not os.path.exists(os.path.join(root, plugins, "gwmessenger")), f"{case}: the uninstaller's folder stays")
    check(not registry_has(UNINSTALL_KEY), f"{case}: the uninstall entry stays")

print("package checks:", "FAILED" if failures else "passed")
sys.exit(1 if failures else 0)
