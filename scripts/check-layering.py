#!/usr/bin/env python3
"""Checks that the folders' includes follow the layers and prints the folder graph.

    scripts/check-layering.py           check; exit 1 and one line per fault otherwise
    scripts/check-layering.py --graph   print the include arrows between folders and the
                                        links between the libraries
    --root DIR                          check the tree at DIR instead of this one

A folder includes only folders of a lower layer (or itself). A platform folder (linux/, qt/,
win/) sits above the area it serves, qt/ below linux/ and win/. Platform-free folders include
no platform folder and no platform header, and the area folders form no cycle.

The CMake files of the components follow the same layers: a library belongs to the area of the
file that adds it, and only that area's files (its CMakeLists.txt and its platform folders'
Sources.cmake) add sources and links to it. An area of nkMidi is one library. A library links
only libraries of lower areas, and each link is used: the folder whose CMake file makes it
includes a header of the linked library's area. Only platform folders link the libraries of the
platform areas (nkMessaging, nkMidi/qt, nkMidi/win). The links form no cycle.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
COMPONENTS = ["nkMessaging", "nkCom", "nkMidi"]
INCLUDE_ROOTS = ["nkMidi", "nkCom", "nkCom/include", "nkMessaging", "nkCom/linux"]

# The layers of the areas, lowest first.
AREA_RANKS = {
    "nkMessaging": 10,
    "nkCom": 20,
    "nkMidi/res": 30,
    "nkMidi/base": 40,
    "nkMidi/qt": 45,  # the Qt helpers that every view shares
    "nkMidi/win": 45,  # the Win32 helpers that every view shares
    "nkMidi/config": 60,
    "nkMidi/command": 70,
    "nkMidi/midi": 80,
    "nkMidi/switches": 80,
    "nkMidi/settings": 90,
    "nkMidi/app": 100,
}
PLATFORM_OFFSETS = {"qt": 1, "linux": 2, "win": 2}
# The messaging layer is Linux's own; the shared view helpers belong to one platform each.
PLATFORM_AREAS = {"nkMessaging", "nkMidi/qt", "nkMidi/win"}

PLATFORM_HEADER = re.compile(
    r"^(Q\w*|qt\w*/.*|alsa/.*|jack/.*|pulse/.*|windows\.h|winsock2\.h|ws2tcpip\.h|oleauto\.h"
    r"|unistd\.h|fcntl\.h|termios\.h|poll\.h|dlfcn\.h|pthread\.h|signal\.h|dirent\.h|netdb\.h"
    r"|ifaddrs\.h|sys/.*|net/.*|netinet/.*|arpa/.*|linux/.*"
    r"|nkCom\.h|Messaging\.h|LibraryVersion\.h)$"
)
# The link-library adapter is the one platform-free file of the program that includes nkCom's
# headers; nkCom.h in turn includes the Windows headers on Windows only.
ALLOWED_PLATFORM_HEADERS = {
    ("nkMidi/command/NkComLinkLibrary.cpp", "nkCom.h"),
    ("nkMidi/command/NkComLinkLibrary.cpp", "LibraryVersion.h"),
    ("nkCom/include/nkCom.h", "windows.h"),
    ("nkCom/include/nkCom.h", "oleauto.h"),
}
# nkCom's own files may include its public header.
OWN_HEADERS = {"nkCom": {"nkCom.h"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# The commands of the CMake files that add libraries, their sources and their links.
CMAKE_COMMAND = re.compile(
    r"\b(add_library|nk_add_area_library|target_sources|target_link_libraries)\s*\(", re.I)
# Components whose every area is one library.
ONE_LIBRARY_COMPONENTS = {"nkMidi"}


def folder_of(path):
    # nkCom's public header belongs to nkCom.
    folder = str(path.parent)
    return "nkCom" if folder == "nkCom/include" else folder


def area_of(folder):
    parts = folder.split("/")
    if parts[-1] in PLATFORM_OFFSETS and "/".join(parts[:-1]) in AREA_RANKS:
        return "/".join(parts[:-1]), parts[-1]
    return folder, None


def rank_of(folder):
    area, platform = area_of(folder)
    if area not in AREA_RANKS:
        return None
    return AREA_RANKS[area] + (PLATFORM_OFFSETS[platform] if platform else 0)


def is_platform(folder):
    area, platform = area_of(folder)
    return platform is not None or area in PLATFORM_AREAS


def sources():
    for component in COMPONENTS:
        base = ROOT / component
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in (".h", ".cpp", ".c"):
                    yield path


def resolve(path, quoted, name):
    candidates = [path.parent / name] if quoted else []
    candidates += [ROOT / root / name for root in INCLUDE_ROOTS]
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve().relative_to(ROOT)
    return None


def includes():
    """Yields (file, its folder, included folder or None, header name)."""
    for path in sources():
        relative = path.relative_to(ROOT)
        for line in path.read_text(errors="replace").splitlines():
            match = INCLUDE.match(line)
            if match:
                target = resolve(path, match.group(1) == '"', match.group(2))
                target_folder = folder_of(target) if target else None
                yield str(relative), folder_of(relative), target_folder, match.group(2)


def cmake_files():
    for component in COMPONENTS:
        base = ROOT / component
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.name == "CMakeLists.txt" or path.suffix == ".cmake":
                    yield path


def cmake_commands(text):
    """Yields (command, arguments) of the commands that add libraries, sources and links."""
    text = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
    for match in CMAKE_COMMAND.finditer(text):
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        arguments = [argument.strip('"') for argument in text[match.end():end - 1].split()]
        yield match.group(1).lower(), arguments


def cmake_library_calls():
    """Yields (CMake file, its folder, command, arguments)."""
    for path in cmake_files():
        relative = path.relative_to(ROOT)
        for command, arguments in cmake_commands(path.read_text(errors="replace")):
            if arguments:
                yield str(relative), str(relative.parent), command, arguments


def library_faults(folder_edges):
    """The faults of the libraries' ownership and links, and the links (for --graph)."""
    faults, owners, calls = [], {}, list(cmake_library_calls())
    for file, folder, command, arguments in calls:
        if command in ("add_library", "nk_add_area_library") and "ALIAS" not in arguments:
            owners[arguments[0]] = folder
    areas = {library: area_of(folder)[0] for library, folder in owners.items()}
    for area in sorted(set(areas.values())):
        libraries = sorted(name for name, owner in areas.items() if owner == area)
        if area.split("/")[0] in ONE_LIBRARY_COMPONENTS and len(libraries) > 1:
            faults.append(f"{area}: an area of one library has {len(libraries)}: "
                          + ", ".join(libraries))
    used = {(source, area_of(target)[0]) for source, target in folder_edges}
    links = set()
    for file, folder, command, arguments in calls:
        library = arguments[0]
        if command in ("add_library", "nk_add_area_library") or library not in owners:
            continue
        if areas[library] != area_of(folder)[0]:
            faults.append(f"{file}: adds to {library}, a library of {areas[library]}")
        if command != "target_link_libraries":
            continue
        for target in arguments[1:]:
            if target not in owners or target == library:
                continue
            links.add((library, target))
            # Within an area, a library links none of a platform folder above its own.
            source_area, target_area = areas[library], areas[target]
            source_rank, target_rank = rank_of(owners[library]), rank_of(owners[target])
            if source_rank is None or target_rank is None:
                unknown = source_area if source_rank is None else target_area
                faults.append(f"{unknown}: a folder without a layer (add it to AREA_RANKS)")
            elif source_area == target_area:
                if target_rank > source_rank:
                    faults.append(f"{file}: {library} links {target}, which is above it")
            elif target_rank >= source_rank:
                faults.append(f"{file}: {library} links {target}, which is not below it")
            elif target_area in PLATFORM_AREAS and not is_platform(folder):
                faults.append(f"{file}: a platform-free folder links {target} of the platform "
                              f"folder {target_area}")
            elif (folder, target_area) not in used:
                faults.append(f"{file}: {library} links {target}, but {folder} includes "
                              f"nothing of {target_area}")
    cycle = find_cycle(links)
    if cycle:
        faults.append("libraries in a link cycle: " + " -> ".join(cycle))
    return faults, links


def find_cycle(edges):
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def main():
    global ROOT
    if "--root" in sys.argv:
        ROOT = pathlib.Path(sys.argv[sys.argv.index("--root") + 1]).resolve()
    folder_edges = set()
    faults = []
    for file, folder, target, header in includes():
        if (not is_platform(folder) and PLATFORM_HEADER.match(header)
                and header not in OWN_HEADERS.get(folder, ())
                and (file, header) not in ALLOWED_PLATFORM_HEADERS):
            faults.append(f"{file}: platform header <{header}> in a platform-free folder")
        if target is not None and target != folder:
            folder_edges.add((folder, target))

    link_faults, links = library_faults(folder_edges)
    if "--graph" in sys.argv:
        for source, target in sorted(folder_edges):
            print(f"{source} -> {target}")
        for source, target in sorted(links):
            print(f"{source} links {target}")
        return 0
    faults += link_faults

    for source, target in sorted(folder_edges):
        source_rank, target_rank = rank_of(source), rank_of(target)
        if source_rank is None or target_rank is None:
            unknown = source if source_rank is None else target
            faults.append(f"{unknown}: a folder without a layer (add it to AREA_RANKS)")
        elif target_rank >= source_rank:
            faults.append(f"{source} includes {target}, which is not below it")
        elif is_platform(target) and not is_platform(source):
            faults.append(f"{source} is platform-free and includes the platform folder {target}")
    area_edges = {(area_of(s)[0], area_of(t)[0]) for s, t in folder_edges}
    cycle = find_cycle({(s, t) for s, t in area_edges if s != t})
    if cycle:
        faults.append("area folders in a cycle: " + " -> ".join(cycle))

    for fault in sorted(set(faults)):
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
