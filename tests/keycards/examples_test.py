#!/usr/bin/env python3
"""The examples of the GW-BASIC reference, run in the pcbasic emulator.

Usage: examples_test.py KEYCARDS.TXT

An example is the block of lines indented by two blanks after "Esempio:" or
"Esempi:" (a blank line starts the next one). After the code, two or more
blanks start a note; a note "stampa  X", or a line of its own like that,
says what the line prints. Every complete example program (numbered lines)
must run without a BASIC error and print what its notes say. A direct-mode
example (no line numbers) runs, numbered, only when it says what it prints.
Exit status: 0 passed, 1 failed, 77 skipped (no pcbasic, no reference).

Where the emulator is known to differ from GW-BASIC, and how the test
copes: without a screen it starts with the function key line off (the run
switches it on); it runs no machine code (USR fails, CALL does nothing) and
has no DOS to SHELL to (those examples are in SKIP); EXTERR() always gives
0 and FRE() other sizes (no card says what they print exactly).
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The emulator's messages that mean an example went wrong: GW-BASIC's error
# messages, printed alone or as "... in <line>". Overflow and Division by
# zero are only warnings there, but no example may cause them either.
ERRORS = [
    "NEXT without FOR", "Syntax error", "RETURN without GOSUB", "Out of DATA",
    "Illegal function call", "Overflow", "Out of memory", "Undefined line number",
    "Subscript out of range", "Duplicate Definition", "Division by zero",
    "Illegal direct", "Type mismatch", "Out of string space", "String too long",
    "String formula too complex", "Can't continue", "Undefined user function",
    "No RESUME", "RESUME without error", "Unprintable error", "Missing operand",
    "Line buffer overflow", "Device Timeout", "Device Fault", "FOR without NEXT",
    "Out of paper", "WHILE without WEND", "WEND without WHILE", "FIELD overflow",
    "Internal error", "Bad file number", "File not found", "Bad file mode",
    "File already open", "Device I/O error", "File already exists", "Disk full",
    "Input past end", "Bad record number", "Bad file name",
    "Direct statement in file", "Too many files", "Device Unavailable",
    "Communication buffer overflow", "Permission Denied", "Disk not Ready",
    "Disk media error", "Advanced Feature", "Rename across disks",
    "Path/File access error", "Path not found",
]
ERROR_LINE = re.compile(r"^\??(%s)( in \d+)?\b" % "|".join(re.escape(e) for e in ERRORS),
                        re.IGNORECASE)

# Examples that cannot run here as printed, by card number, with the reason.
# A card added later whose example needs an entry says so in the test's
# failure; most need none.
SKIP = {
    # The emulator runs no machine code: USR gives "Illegal function call".
    83: "calls machine code at an address of the reader's",
    223: "calls machine code at an address of the reader's",
    # Each needs something of the reader's: a program, a file, a driver.
    59: "chains to a program of the reader's",
    70: "chains to a program of the reader's",
    55: "loads a memory image that the reader saved with BSAVE",
    90: "SHELL runs a DOS command, and the emulator has no DOS",
    118: "talks to a DOS device driver of the reader's",
    119: "talks to a DOS device driver of the reader's",
    # Fragments of a longer program: they name lines or files that the
    # rest of it would have.
    69: "a fragment: the handler at line 500 is elsewhere",
    75: "a fragment: file #1 is opened elsewhere",
    76: "a fragment: file #1 is opened elsewhere",
    77: "a fragment: file #1 is opened elsewhere",
    89: "a fragment: line 10 and RISPOSTA$ are elsewhere",
    94: "a fragment of an error handler",
    115: "fragments: line 100 and file #1 are elsewhere",
    122: "a fragment: the handler at line 500 is elsewhere",
    171: "a fragment: the handler at line 200 is elsewhere",
    218: "a fragment: the lines 500 and 900 are elsewhere",
}

# Examples that run until Ctrl-Break by design: they run for a moment and
# must not have failed by then.
ENDLESS = {
    108: "prints forever",
    158: "waits for F1 forever",
    160: "shows the time forever",
}

# What the keyboard types, for examples that read it; the others get no key,
# and an INPUT that finds none ends the run quietly.
KEYS = {
    54: "5\r",  # BEEP: a number in range
    110: "20\r",  # IF: an age
    111: "x",  # INKEY$: any key
    113: "Anna, 20\r",  # INPUT: a name and an age
    129: "Via Roma 1, Milano\r",  # LINE INPUT: a line with a comma
    154: "ciao\x1b",  # ON COM: sent to COM1 and back, then Esc
    190: "0\r5\r",  # RESUME: 0 for the error, then 5
    241: "x",  # PEN, STICK, STRIG: a key ends the wait
    242: "x",
    243: "x",
}

# Files that the examples read, put in the folder of every run.
FILES = {
    "DATI.TXT": "prima riga\r\nseconda riga\r\n",
    "VOTI.TXT": "\"Rossi\",8\r\n\"Bianchi\",7\r\n",
    "LETTERA.TXT": "Caro Mario,\r\na presto.\r\n",
}

# "stampa  X" says what the line prints; "stampa per esempio  X" shows one
# output of many (a date, a free memory size) and is not compared.
CLAIM = re.compile(r"stampa( per esempio)?( +|$)")

TIMEOUT = 20  # seconds for one example, against a hang; most take well under one
ENDLESS_RUN = 1.5


def demarkup(line):
    """The line as the viewer shows it: markup codes read, "//" is one "/"."""
    glyph = {"A": "\u2191", "B": "\u2193", "S": "\u2190", "D": "\u2192", "/": "/"}
    out, i = [], 0
    while i < len(line):
        c = line[i]
        if c == "/" and i + 1 < len(line):
            out.append(glyph.get(line[i + 1], ""))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def cards(text):
    """Yields (number, shown lines) for every card of the text."""
    number, lines = None, []
    for line in text.split("\r\n"):
        if line.startswith("@"):
            if number:
                yield number, [demarkup(l) for l in lines if not l.startswith(":")][:16]
            m = re.match(r"@\s*(\d+)", line)
            number, lines = (int(m.group(1)) if m else 0), []
        else:
            lines.append(line)


def split_note(line):
    """Splits an example line into its code and the note after two or more
    blanks (outside strings; the blanks after a line number are indent).
    A "stampa" after one blank starts a note too: code is in capitals."""
    i, quoted = 0, False
    m = re.match(r"\d+ +", line)
    if m:
        i = m.end()
    while i < len(line):
        c = line[i]
        if c == '"':
            quoted = not quoted
        elif not quoted and (line.startswith("  ", i) and line[i:].strip()
                             or CLAIM.match(line, i + 1) and line[i] == " "):
            return line[:i].rstrip(), line[i:].strip()
        i += 1
    return line.rstrip(), ""


class Example:
    def __init__(self, card, title):
        self.card, self.title = card, title
        self.code = []  # program lines as printed
        self.claims = []  # what the card says it prints, in order
        self.elided = False
        self.numbered = self.direct = 0

    def add(self, line):
        code, note = ("", line.strip()) if CLAIM.match(line) else split_note(line)
        if code == "...":
            self.elided = True
        elif code and not (code[0].islower() or code[0] == "("):
            self.code.append(code)
            if re.match(r"\d+ ", code):
                self.numbered += 1
            else:
                self.direct += 1
        claim = CLAIM.match(note)
        if claim and not claim.group(1):
            self.claims.append(note[claim.end():].strip())

    def kind(self):
        """"program", "direct" (runs only with claims) or None."""
        if self.elided or not self.code:
            return None
        if self.numbered and not self.direct:
            return "program"
        if self.direct and not self.numbered and self.claims:
            return "direct"
        return None

    def name(self):
        return "card %d %s" % (self.card, self.title)


def examples(text):
    for number, shown in cards(text):
        title = shown[0].strip() if shown else ""
        current, inside = None, False
        for line in shown[1:]:
            head = re.match(r"Esemp[io]+:", line)
            if head:
                inside = True
                current = Example(number, title)
                rest = line[head.end():].strip()
                if rest:
                    current.add(rest)
                continue
            if not inside:
                continue
            if line.startswith("  ") and line.strip():
                if current is None:
                    current = Example(number, title)
                current.add(line[2:])
            elif not line.strip():
                if current is not None:
                    yield current
                current = None
            else:
                inside = False
                if current is not None:
                    yield current
                current = None
        if current is not None:
            yield current


def run(example, pcbasic):
    """Runs one example; returns a list of faults (empty when it passed)."""
    lines = example.code
    if example.kind() == "direct":  # the same lines, run as a program
        lines = ["%d %s" % (k + 1, l) for k, l in enumerate(lines)]
    with tempfile.TemporaryDirectory() as folder:
        for name, content in FILES.items():
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(content)
        with open(os.path.join(folder, "EXAMPLE.BAS"), "wb") as f:
            f.write("".join(l + "\r\n" for l in lines).encode("cp437"))
        # GW-BASIC starts with the function key line shown; the emulator
        # without a screen does not, so it is switched on before the run.
        # The folder is the disks A: to C: and the emulator's home, the
        # environment is a small one, as under DOS, the printer a file and
        # COM1 a loop: what is sent there comes back.
        command = [pcbasic, "-q", "-n", "--sound=none", "--mount=A:.,B:.,C:.",
                   "--current-device=C", "--lpt1=FILE:PRINTER.TXT", "--com1=PORT:loop://",
                   "-k", KEYS.get(example.card, ""), "-e", 'KEY ON: RUN "EXAMPLE.BAS"']
        env = {"HOME": folder, "PATH": "/usr/bin:/bin"}
        endless = example.card in ENDLESS
        try:
            done = subprocess.run(command, cwd=folder, input=b"", capture_output=True, env=env,
                                  timeout=ENDLESS_RUN if endless else TIMEOUT)
            out = done.stdout
        except subprocess.TimeoutExpired as stopped:
            if not endless:
                return ["did not end within %d s (does it wait for keys? see KEYS)" % TIMEOUT]
            out = stopped.stdout or b""
        printer = os.path.join(folder, "PRINTER.TXT")
        if os.path.exists(printer):
            with open(printer, "rb") as f:
                out += b"\r\n" + f.read()
    shown = [l.replace("\xa0", "").rstrip() for l in out.decode("cp437").split("\r\n")]
    faults = ["BASIC error: %s" % l for l in shown if ERROR_LINE.match(l)]
    at = 0
    for claim in example.claims:
        k = at
        while k < len(shown) and not shown[k].endswith(claim):
            k += 1
        if k == len(shown):
            faults.append("the card says it prints %r; it printed %r" % (claim, shown[at:]))
            break
        at = k + 1
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    pcbasic = shutil.which("pcbasic")
    if not pcbasic:
        print("skipped: pcbasic (Debian's python3-pcbasic) is not installed")
        return 77
    if not os.path.exists(sys.argv[1]):
        print("skipped: no built reference at %s" % sys.argv[1])
        return 77
    with open(sys.argv[1], "rb") as f:
        text = f.read().decode("cp437")
    found = list(examples(text))
    todo = [e for e in found if e.kind() and e.card not in SKIP]
    print("%d examples, %d to run, %d left out on purpose" %
          (len(found), len(todo), sum(1 for e in found if e.card in SKIP)))
    if not todo:
        print("no example found: is this the reference?")
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        for example, faults in zip(todo, pool.map(lambda e: run(e, pcbasic), todo)):
            if faults:
                failed += 1
                print("FAIL %s:\n  %s\n    %s" % (example.name(), "\n  ".join(example.code),
                                                  "\n    ".join(faults)))
    print("%d passed, %d failed" % (len(todo) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
