#!/usr/bin/env python3
"""Lists include cycles between the units of one folder under src/.

A unit is a header and its .cpp (same name, same folder). Unit A depends on unit B when a file
of A includes B's header. Every strongly connected group of two or more units within one folder
is a cycle; the script prints them per folder and exits 1 when there is any.

    python3 tools/include_cycles.py [src]
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root):
    """Maps (folder, unit) to the set of (folder, unit) it includes, for project headers only."""
    graph = defaultdict(set)
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            unit = (os.path.relpath(folder, root), os.path.splitext(name)[0])
            graph[unit]
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                for base in (root, folder):
                    target = os.path.normpath(os.path.join(base, included))
                    if os.path.exists(target):
                        rel = os.path.relpath(os.path.dirname(target), root)
                        other = (rel, os.path.splitext(os.path.basename(target))[0])
                        if other != unit:
                            graph[unit].add(other)
                        break
    return graph


def cycles_per_folder(graph):
    """Tarjan's strongly connected components on the same-folder edges."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for other in graph[node]:
            if other[0] != node[0]:
                continue
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(group)

    sys.setrecursionlimit(10000)
    for node in list(graph):
        if node not in index:
            visit(node)
    per_folder = defaultdict(list)
    for group in found:
        per_folder[group[0][0]].append(sorted(name for _, name in group))
    return per_folder


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else 'src'
    graph = units(root)
    per_folder = cycles_per_folder(graph)
    folders = sorted({folder for folder, _ in graph})
    total = 0
    for folder in folders:
        groups = per_folder.get(folder, [])
        total += len(groups)
        print(f'{len(groups)}  {os.path.join(root, folder)}' +
              ''.join(f'\n     {" <-> ".join(g)}' for g in groups))
    print(f'{total} include cycles in {len(folders)} folders')
    return 1 if total else 0


if __name__ == '__main__':
    sys.exit(main())
