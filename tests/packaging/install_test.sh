#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs the installed programs
# from there: the tool must find its chart module in the installation, never
# in the build folder, and the menu entry must be valid.
#   install_test.sh BUILD_DIR PREFIX BINDIR MODULE_DIR DATADIR TEST_DATA
set -euo pipefail

build=$1 prefix=$2 bindir=$3 moduledir=$4 datadir=$5 data=$6
scratch=$(mktemp -d "${TMPDIR:-/tmp}/latinsquare-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "install_test: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "install failed"; }
root="$scratch/root$prefix"
cli="$root/$bindir/latinsquare-cli"
module="$root/$moduledir/liblatinsquare_power_chart.so"

for file in "$root/$bindir/latinsquare" "$cli"; do
  [ -x "$file" ] || fail "$file: not installed"
done
[ -f "$module" ] || fail "$module: not installed"
[ ! -e "$root/$bindir/liblatinsquare_power_chart.so" ] || fail "the module must not sit beside the programs"
for file in applications/latinsquare.desktop icons/hicolor/scalable/apps/latinsquare.svg \
            icons/hicolor/48x48/apps/latinsquare.png mime/packages/latinsquare.xml \
            man/man1/latinsquare.1.gz man/man1/latinsquare-cli.1.gz man/es/man1/latinsquare.1.gz \
            man/es/man1/latinsquare-cli.1.gz; do
  [ -f "$root/$datadir/$file" ] || fail "$datadir/$file: not installed"
done
gzip -t "$root/$datadir/man/man1/latinsquare.1.gz" "$root/$datadir/man/man1/latinsquare-cli.1.gz" \
        "$root/$datadir/man/es/man1/latinsquare.1.gz"

# The windows' English, compiled by lrelease: a Qt message file (its magic
# number first), not the translation source.
qm="$root/$datadir/latinsquare/translations/latinsquare_en.qm"
[ -s "$qm" ] || fail "$datadir/latinsquare/translations/latinsquare_en.qm: not installed"
[ "$(head -c 4 "$qm" | od -An -tx1 | tr -d ' \n')" = 3cb86418 ] || fail "latinsquare_en.qm is not a compiled translation"

# Hints count too: an entry in two main categories shows twice in some menus.
validation=$(desktop-file-validate "$root/$datadir/applications/latinsquare.desktop" 2>&1) || fail "the desktop entry is not valid: $validation"
[ -z "$validation" ] || fail "the desktop entry draws remarks: $validation"

# The manual page renders without a warning and tells what a table file
# means for the layout, the trap a user falls into otherwise.
page="$root/$datadir/man/man1/latinsquare.1.gz"
warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "latinsquare.1 draws warnings: $warnings"
text=$(gzip -dc "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null | tr -s ' \n' '  ')
for phrase in "always means the cyclic layout" "never writes a table file" "nombre_fila" "Ctrl+Z" "Cancelar" \
              "Idioma / Language" "from 3 to 100" "Carry-over (cross-over)" "Planning" ".xlsx"; do
  [[ "$text" == *"$phrase"* ]] || fail "latinsquare.1 does not say '$phrase'"
done
# Its Spanish translation: no warning, the Spanish menus, and no word broken
# by English hyphenation.
page="$root/$datadir/man/es/man1/latinsquare.1.gz"
warnings=$(gzip -dc "$page" | groff -k -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "the Spanish latinsquare.1 draws warnings: $warnings"
text=$(gzip -dc "$page" | groff -k -man -Tutf8 -P-cbou 2>/dev/null | tr -s ' \n' '  ')
for phrase in "DESCRIPCIÓN" "ESTADO DE SALIDA" "siempre significa la disposición cíclica" "Idioma / Language" \
              "Efecto residual (cross-over)" "Planificación" "Guardar y Analizar" "de 3 a 100"; do
  [[ "$text" == *"$phrase"* ]] || fail "the Spanish latinsquare.1 does not say '$phrase'"
done
! gzip -dc "$page" | groff -k -man -Tutf8 -P-cbou 2>/dev/null | grep -q '‐$' || fail "the Spanish latinsquare.1 breaks words by English rules"

# The tool's page in English and in Spanish, each rendering without a warning
# (as man renders them, through preconv) and saying how to choose the language.
for page in man/man1/latinsquare-cli.1.gz man/es/man1/latinsquare-cli.1.gz; do
  warnings=$(gzip -dc "$root/$datadir/$page" | groff -k -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page draws warnings: $warnings"
  text=$(gzip -dc "$root/$datadir/$page" | groff -k -man -Tutf8 -P-cbou 2>/dev/null | tr -s ' \n' '  ')
  [[ "$text" == *"--language en"* ]] || fail "$page does not tell of --language en"
done
spanish=$(gzip -dc "$root/$datadir/man/es/man1/latinsquare-cli.1.gz" | groff -k -man -Tutf8 -P-cbou 2>/dev/null | tr -s ' \n' '  ')
for phrase in "DESCRIPCIÓN" "ESTADO DE SALIDA" "un error de uso"; do
  [[ "$spanish" == *"$phrase"* ]] || fail "the Spanish latinsquare-cli.1 does not say '$phrase'"
done
# The menu entry in English, and in Spanish for a Spanish desktop.
entry="$root/$datadir/applications/latinsquare.desktop"
grep -qx "Name=Latin Squares" "$entry" || fail "the desktop entry has no English name"
grep -qx "Name\[es\]=Cuadrados Latinos" "$entry" || fail "the desktop entry has no Spanish name"
grep -q "^Comment\[es\]=" "$entry" || fail "the desktop entry has no Spanish comment"

# From a folder of its own, so nothing is found through the current folder.
cd "$scratch"
version=$("$cli" --version)
[[ "$version" == "latinsquare-cli "* ]] || fail "--version printed '$version'"

"$cli" analyse "$data/table/worked-example.asc" --test anova --decimal-separator . >analyse.txt
grep -q "Análisis de Varianza (Enfoque Clásico)" analyse.txt || fail "analyse printed no report"

# The dynamic loader names every library it initialises: the chart module
# must be the installed one.
LD_DEBUG=files "$cli" power --trials 500 --chart chart.png >log.txt 2>loader.txt
[ "$(wc -l <log.txt)" -eq 160 ] || fail "power printed $(wc -l <log.txt) lines"
head -c 4 chart.png | grep -q PNG || fail "chart.png is not a PNG"
loaded=$(grep -o "calling init: [^ ]*liblatinsquare_power_chart.so" loader.txt | sort -u)
[ -n "$loaded" ] || fail "no chart module was loaded"
[ "$(realpath "${loaded#calling init: }")" = "$(realpath "$module")" ] || fail "loaded '$loaded', not $module"

# Without the installed module there is nothing else to fall back on: the
# build's own module is out of the installed tool's reach.
rm "$module"
if "$cli" power --trials 500 --chart again.png >/dev/null 2>err.txt; then
  fail "power --chart worked without the installed module"
fi
grep -q "cannot load the chart module" err.txt || fail "unexpected error: $(cat err.txt)"
[ ! -e again.png ] || fail "a chart was written without the module"
echo "install_test: ok"
