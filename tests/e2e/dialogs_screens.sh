#!/usr/bin/env bash
# Pictures of every framework dialog, drawn by the dialog tests (offscreen) into
# $OLV_SCREENSHOT_DIR (default: a temporary folder), then checked: each exists, has the dialog's
# size and is not a blank picture. Run with OLV_SCREENSHOT_DIR=<source>/docs/screenshots to
# refresh the pictures of the documentation.
set -euo pipefail

: "${OLV_BINARY_DIR:?}"
out=${OLV_SCREENSHOT_DIR:-}
tmp=
if [[ -z "$out" ]]; then
  tmp=$(mktemp -d)
  out=$tmp
  trap 'rm -rf "$tmp"' EXIT
fi
mkdir -p "$out"
export OLV_SCREENSHOT_DIR=$out QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1

run() {  # test program, gtest filter
  local exe="$OLV_BINARY_DIR/tests/$1"
  [[ -x "$exe" ]] || { echo "missing $exe (build it first)" >&2; exit 1; }
  "$exe" --gtest_filter="$2" --gtest_brief=1 >/dev/null
}
run test_framework_customunits_test 'CustomUnits.ShowsEveryUnitAndLocksThePredefinedOnes:CustomUnits.DistanceToolsShowDecimalPlaces'
run test_framework_fractionunits_test 'FractionUnits.OpensWithTheRowsFormat'
run test_framework_transparency_test 'Transparency.PreviewOkAndCancel'
run test_framework_aboutskin_test 'AboutSkin.ShowsTheCurrentSkin'
run test_framework_help_test 'Help.TheShippedPagesOfTheBuiltProgramFolderLoad'
run test_framework_splash_test 'Splash.ClosesAfterTwoAndAHalfSeconds'

fail=0
check() {  # name, expected size WxH
  local f="$out/dialog-$1.png"
  if [[ ! -s "$f" ]]; then
    echo "FAIL: $f was not written" >&2; fail=1; return
  fi
  local size colours
  size=$(identify -format '%wx%h' "$f")
  colours=$(convert "$f" -format '%k' info:)
  if [[ "$size" != "$2" ]]; then echo "FAIL: $f is $size, not $2" >&2; fail=1; fi
  if (( colours < 8 )); then echo "FAIL: $f is nearly blank ($colours colours)" >&2; fail=1; fi
  echo "ok $1 $size $colours colours"
}
check customunits-angles 513x359
check customunits-distances 513x359
check fractionunits 264x248
check transparency 216x86
check aboutskin 384x216
[[ -e "$OLV_BINARY_DIR/protractor/help/quickStart.html" ]] && check help 576x446
check splash 498x304
exit $fail
