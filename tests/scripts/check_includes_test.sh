#!/usr/bin/env bash
# The include check against a small tree of its own: it passes where every
# include keeps to the table, and fails, naming the file and the line, on
# each way an include can break it.
set -euo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src/core/base" "$work/tree/src/core/model" "$work/tree/src/core/report" \
           "$work/tree/src/front" "$work/tree/src/other"
  cat > "$work/tree/README.md" <<'TABLE'
| Folder | Job | May use |
|---|---|---|
| `src/core/base/` | the data | — |
| `src/core/model/` | the fit | base |
| `src/core/report/` | the report | model |
| `src/front/` | a program | core, other (in `module.cpp`) |
| `src/other/` | widgets | core |
TABLE
  printf '#include "core/base/data.h"\n' > "$work/tree/src/core/model/fit.cpp"
  printf '#include "core/model/fit.h"\n#include <vector>\n' > "$work/tree/src/core/report/report.cpp"
  printf '#include "core/report/report.h"\n#include "front/main.h"\n' > "$work/tree/src/front/main.cpp"
  printf '#include "other/chart.h"\n' > "$work/tree/src/front/module.cpp"
  printf '#include "core/base/data.h"\n' > "$work/tree/src/other/chart.cpp"
}

make_tree
python3 "$check" "$work/tree" || { echo "the check failed on a tree that keeps to the table"; exit 1; }

# name | file to write | its text | what the message must say
cases=(
  "a folder the row does not list|src/core/report/report.cpp|#include \"core/model/fit.h\"\n#include \"core/base/data.h\"|src/core/report/report.cpp:2"
  "a folder below it|src/core/base/data.cpp|#include \"core/model/fit.h\"|src/core/base/data.cpp:1"
  "a front from the core|src/core/model/fit.cpp|  #  include \"front/main.h\"|src/core/model/fit.cpp:1"
  "a front's use limited to other files|src/front/main.cpp|#include \"other/chart.h\"|src/front/main.cpp:1"
  "a front the row does not list|src/other/chart.cpp|#include \"front/main.h\"|src/other/chart.cpp:1"
  "a folder without a row|src/core/extra/x.h|#include \"core/base/data.h\"|no row for src/core/extra/"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$c"
  make_tree
  mkdir -p "$(dirname "$work/tree/$file")"
  printf "$text\n" > "$work/tree/$file"
  if output=$(python3 "$check" "$work/tree"); then
    echo "the check passed $name"; exit 1
  fi
  grep -qF "$expected" <<<"$output" || { echo "for $name the check said: $output"; exit 1; }
done
echo "ok"
