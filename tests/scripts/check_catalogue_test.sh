#!/usr/bin/env bash
# The catalogue check against a small tree of its own: it passes where every
# literal given to Say has its English (pieces of a literal joined, escapes
# read, a variable argument not counted), and fails naming the file and line
# of a text that has none.
set -euo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/english" "$work/src"
cat > "$work/english/a.inc" <<'INC'
{"Fuentes de Variación", "Source of variation"},
{"La fila {} no tiene " "parcelas \"observadas\"", "Row {} has no \"observed\" plots"},
INC
cat > "$work/src/report.cpp" <<'CPP'
lines.push_back(Say(language, "Fuentes de Variación"));
lines.push_back(Say(Language(options.language),
                    "La fila {} no tiene "
                    "parcelas \"observadas\"", {row}));
lines.push_back(Say(language, computedText));
CPP
"$check" --catalogue "$work/english" "$work/src"

printf 'x = Say(language, "Suma de" /* a piece */ " Cuadrados");\n' >> "$work/src/report.cpp"
if out=$("$check" --catalogue "$work/english" "$work/src"); then
  echo "a text without English passed: $out"; exit 1
fi
grep -q 'report.cpp:6: no English for "Suma de Cuadrados"' <<<"$out" || { echo "unexpected: $out"; exit 1; }
echo ok
