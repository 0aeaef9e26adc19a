#!/usr/bin/env python3
"""Checks that programs carry the hardening they are built with (cmake/Hardening.cmake).

    check_hardening.py elf <program or .deb>...   Linux programs; a .deb's /usr/bin ones
    check_hardening.py pe <program.exe or .zip>... Windows programs; a .zip's *.exe
    check_hardening.py --self-test                 builds small programs with and without
                                                   each flag and checks the checks

ELF (through devscripts' hardening-check): PIE, the stack protector, fortified functions,
read-only relocations and immediate binding. PE: the header's DllCharacteristics
DYNAMIC_BASE (ASLR), HIGH_ENTROPY_VA (64-bit ASLR) and NX_COMPAT (DEP), a relocation
table (without one, Windows cannot move the program, whatever the header says), the
stack protector (__stack_chk_fail imported from libssp-0.dll, or, in a program linked
statically, defined in its symbol table) and fortified functions (a __*_chk likewise);
check a statically linked program before it is stripped.
Each missing property is named; the exit status is 1 when one is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
RELOCS_STRIPPED = 0x0001
IMPORT_DIRECTORY = 1
RELOCATION_DIRECTORY = 5

# hardening-check's lines and the property each stands for.
ELF_PROPERTIES = {
    "Position Independent Executable": "PIE",
    "Stack protected": "stack protector",
    "Fortify Source functions": "fortified functions",
    "Read-only relocations": "read-only relocations (relro)",
    "Immediate binding": "immediate binding (now)",
}


# Programs built with _FORTIFY_SOURCE none of whose calls needs a checked function (every
# size is unknown to the compiler or proven safe), so none is linked in and the flag
# leaves no trace (packaging/notarex-runner.lintian-overrides says the same to lintian).
NOTHING_TO_FORTIFY = {"notarex-runner"}


def elf_missing(path):
    """The hardening properties that the ELF program `path` lacks."""
    result = subprocess.run(
        ["hardening-check", "--nocfprotection", path],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)
    missing = []
    seen = 0
    for line in result.stdout.splitlines():
        label, _, verdict = line.strip().partition(": ")
        seen += label in ELF_PROPERTIES
        if label in ELF_PROPERTIES and not verdict.startswith("yes"):
            if (label == "Fortify Source functions" and verdict.startswith("no, only unprotected")
                    and os.path.basename(path) in NOTHING_TO_FORTIFY):
                continue
            missing.append(f"{ELF_PROPERTIES[label]} ({verdict})")
    if seen != len(ELF_PROPERTIES):
        missing.append("hardening-check failed: " + result.stdout.strip())
    return missing


class PeFile:
    """The parts of a PE image that the checks read."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE file (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file (no PE signature)")
        coff = pe + 4
        (_, sections, _, self.symbol_table, self.symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise ValueError(f"unknown optional header 0x{magic:x}")
        self.wide = magic == 0x20B
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directories = optional + (112 if self.wide else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(count)]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            name, virtual_size, address, raw_size, raw_offset = struct.unpack_from(
                "<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"),
                                  address, max(virtual_size, raw_size), raw_offset))

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for _, address, size, raw_offset in self.sections:
            if address <= rva < address + size:
                return raw_offset + rva - address
        raise ValueError(f"address 0x{rva:x} lies in no section")

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")

    def symbols(self):
        """The names in the COFF symbol table (empty once stripped)."""
        names = set()
        if not self.symbol_table or not self.symbol_count:
            return names
        strings = self.symbol_table + 18 * self.symbol_count
        index = 0
        while index < self.symbol_count:
            at = self.symbol_table + 18 * index
            short = self.data[at:at + 8]
            if short[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", short, 4)[0]
                name = self.data[start:self.data.index(b"\0", start)]
            else:
                name = short.rstrip(b"\0")
            names.add(name.decode("ascii", "replace"))
            index += 1 + self.data[at + 17]
        return names

    def imports(self):
        """{lower-case DLL name: [imported names]}."""
        rva, size = self.directory(IMPORT_DIRECTORY)
        result = {}
        if not rva or not size:
            return result
        at = self.offset(rva)
        thunk_size, ordinal_flag = (8, 1 << 63) if self.wide else (4, 1 << 31)
        while True:
            lookup, _, _, name, first = struct.unpack_from("<IIIII", self.data, at)
            if not (lookup or name or first):
                return result
            names = result.setdefault(self.text(name).lower(), [])
            thunk = self.offset(lookup or first)
            while True:
                (entry,) = struct.unpack_from("<Q" if self.wide else "<I", self.data, thunk)
                if not entry:
                    break
                if not entry & ordinal_flag:
                    names.append(self.text((entry & 0x7FFFFFFF) + 2))
                thunk += thunk_size
            at += 20


def pe_missing(data):
    """The hardening properties that the PE image `data` lacks."""
    pe = PeFile(data)
    missing = []
    for flag, name in ((DYNAMIC_BASE, "ASLR (DYNAMIC_BASE)"),
                       (HIGH_ENTROPY_VA, "high-entropy ASLR (HIGH_ENTROPY_VA)"),
                       (NX_COMPAT, "DEP (NX_COMPAT)")):
        if not pe.dll_characteristics & flag:
            missing.append(name)
    if pe.characteristics & RELOCS_STRIPPED or not pe.directory(RELOCATION_DIRECTORY)[1]:
        missing.append("relocation table")
    present = {name for names in pe.imports().values() for name in names} | pe.symbols()
    if "__stack_chk_fail" not in present:
        missing.append("stack protector (__stack_chk_fail neither imported nor linked in)")
    if not any(name.startswith("__") and name.endswith("_chk") and name != "__stack_chk_fail"
               for name in present):
        missing.append("fortified functions (no __*_chk imported or linked in)")
    return missing


def elf_programs(paths, work):
    for path in paths:
        if path.endswith(".deb"):
            target = os.path.join(work, os.path.basename(path))
            subprocess.run(["dpkg-deb", "-x", path, target], check=True)
            folder = os.path.join(target, "usr", "bin")
            programs = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            if not programs:
                raise ValueError(f"{path} holds no program in /usr/bin")
            for name in programs:
                yield f"{path}:/usr/bin/{name}", os.path.join(folder, name)
        else:
            yield path, path


def pe_programs(paths):
    for path in paths:
        if path.endswith(".zip"):
            with zipfile.ZipFile(path) as archive:
                names = sorted(n for n in archive.namelist() if n.lower().endswith(".exe"))
                if not names:
                    raise ValueError(f"{path} holds no .exe")
                for name in names:
                    yield f"{path}:{name}", archive.read(name)
        else:
            with open(path, "rb") as f:
                yield path, f.read()


def check(kind, paths):
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        if kind == "elf":
            results = ((name, elf_missing(file)) for name, file in elf_programs(paths, work))
        else:
            results = ((name, pe_missing(data)) for name, data in pe_programs(paths))
        for name, missing in results:
            if missing:
                failures += 1
                print(f"NOT HARDENED: {name}: lacks " + "; ".join(missing))
            else:
                print(f"hardened: {name}")
    return 1 if failures else 0


# The self-test's program: a local array and a copy into it (the stack protector and
# the fortified strcpy both apply), and a format string of the program's own.
SAMPLE = r"""
#include <stdio.h>
#include <string.h>
int main(int argc, char** argv) {
  char buffer[16];
  strcpy(buffer, argv[argc - 1]);
  printf("%s\n", buffer);
  return buffer[0] == 'x';
}
"""

ELF_HARDENED = ["-O2", "-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-fPIE", "-pie",
                "-Wl,-z,relro", "-Wl,-z,now"]
ELF_CASES = [  # (what is taken away, flags added at the end, the properties then missing)
    ("nothing", [], []),
    ("the stack protector", ["-fno-stack-protector"], ["stack protector"]),
    ("_FORTIFY_SOURCE", ["-U_FORTIFY_SOURCE"], ["fortified functions"]),
    ("PIE", ["-fno-PIE", "-no-pie"], ["PIE"]),
    ("relro", ["-Wl,-z,norelro"], ["read-only relocations"]),
    ("now", ["-Wl,-z,lazy"], ["immediate binding"]),
]
PE_HARDENED = ["-O2", "-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-Wl,--dynamicbase",
               "-Wl,--high-entropy-va", "-Wl,--nxcompat"]
PE_CASES = [
    ("nothing", [], []),
    ("the stack protector", ["-fno-stack-protector"], ["stack protector"]),
    ("_FORTIFY_SOURCE", ["-U_FORTIFY_SOURCE"], ["fortified functions"]),
    # The linker gives no high entropy without ASLR.
    ("ASLR", ["-Wl,--disable-dynamicbase"], ["ASLR", "high-entropy ASLR"]),
    ("high-entropy ASLR", ["-Wl,--disable-high-entropy-va"], ["high-entropy ASLR"]),
    ("DEP", ["-Wl,--disable-nxcompat"], ["DEP"]),
    # Linked statically (as notarex.exe): libssp's functions are in the symbol table...
    ("nothing, linked statically", ["-static"], []),
    # ... which strip takes away: such a program must be checked before it is stripped.
    ("the symbols of a static link", ["-static", "-s"],
     ["stack protector", "fortified functions"]),
    # A header that asks for ASLR over an image whose relocations were stripped after the
    # link: the relocation table's directory entry emptied.
    ("the relocation table", ["strip relocations"], ["relocation table"]),
]


def strip_relocations(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    struct.pack_into("<II", data, directories + 8 * RELOCATION_DIRECTORY, 0, 0)
    with open(path, "wb") as f:
        f.write(data)


def self_test():
    """Builds the sample with all flags and with each one taken away, and checks that
    the check passes the first and names exactly the properties lost in the others."""
    problems = []
    ran = 0
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "sample.c")
        with open(source, "w") as f:
            f.write(SAMPLE)
        systems = [("elf", "gcc", ELF_HARDENED, ELF_CASES, elf_missing)]
        if shutil.which("x86_64-w64-mingw32-gcc"):
            systems.append(("pe", "x86_64-w64-mingw32-gcc", PE_HARDENED, PE_CASES,
                            lambda p: pe_missing(open(p, "rb").read())))
        else:
            print("no x86_64-w64-mingw32-gcc: the PE checks are not tested here")
        for kind, compiler, hardened, cases, missing_of in systems:
            for index, (taken, extra, lost) in enumerate(cases):
                program = os.path.join(work, f"{kind}-{index}" + (".exe" if kind == "pe" else ""))
                flags = [flag for flag in extra if flag.startswith("-")]
                subprocess.run([compiler, *hardened, *flags, source, "-o", program], check=True)
                if "strip relocations" in extra:
                    strip_relocations(program)
                missing = missing_of(program)
                ran += 1
                named = [property_ for property_ in lost
                         if any(m == property_ or m.startswith(property_ + " ") for m in missing)]
                if len(missing) != len(lost) or named != lost:
                    problems.append(f"{kind}, without {taken}: expected {lost or 'nothing'} "
                                    f"missing, got {missing or 'nothing'}")
                else:
                    print(f"ok: {kind}, without {taken}: " + ("; ".join(missing) or "hardened"))
    for problem in problems:
        print("FAIL: " + problem)
    print(f"{ran} programs checked, {len(problems)} wrong verdicts")
    return 1 if problems or not ran else 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if len(argv) < 2 or argv[0] not in ("elf", "pe"):
        print(__doc__, file=sys.stderr)
        return 2
    return check(argv[0], argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
