# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of an installed tree, shared by the install and the package tests.
# Each check prints what is wrong and makes check_installed_tree fail.

# The width and height of a PNG, from its header (bytes 16 to 23).
png_size() {
  local bytes
  bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' ')
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
  echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

# check_installed_tree PREFIX SOURCE: the files under PREFIX, valid, and
# quarn-batch from there giving the golden report of the dichotomous DIF.
check_installed_tree() {
  local prefix=$1 source=$2 failed=0
  for file in bin/quarn bin/quarn-batch; do
    [ -x "$prefix/$file" ] || { echo "missing program $file"; failed=1; }
  done
  # The desktop entry and the icon are named by the AppStream id, which the
  # metainfo's launchable names too.
  local id=io.github.quarn.quarn
  desktop-file-validate "$prefix/share/applications/$id.desktop" || failed=1
  grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "the desktop entry's icon is not $id"; failed=1; }
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || failed=1
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
    { echo "the metainfo does not launch $id.desktop"; failed=1; }
  # What a software centre shows: the licence, the developer, a homepage and
  # screenshots of the README's pictures.
  for wanted in "<project_license>GPL-3.0-or-later</project_license>" "<developer_name>" "<url type=\"homepage\">" \
                "<screenshot type=\"default\">" "docs/images/main-window-imported.png</image>"; do
    grep -qF "$wanted" "$prefix/share/metainfo/$id.metainfo.xml" || { echo "the metainfo lacks $wanted"; failed=1; }
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || { echo "missing the scalable icon"; failed=1; }
  for size in 16 32 48 64 128 256; do
    local icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then
      echo "missing icon $icon"; failed=1
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
      echo "$icon is $(png_size "$icon"), not ${size}x${size}"; failed=1
    fi
  done
  for page in quarn quarn-batch; do
    local man="$prefix/share/man/man1/$page.1.gz"
    if [ ! -f "$man" ]; then
      echo "missing man page $man"; failed=1
      continue
    fi
    local warnings
    warnings=$(gzip -dc "$man" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || { echo "$page.1: $warnings"; failed=1; }
  done

  check_installed_documents "$prefix" "$source" || failed=1

  # The usage is read whole before it is searched: grep -q stops reading at its
  # first match, and a help text longer than a pipe's buffer then meets a
  # closed pipe, which quarn-batch reports as a failed write.
  local usage
  usage=$("$prefix/bin/quarn-batch" --help) && grep -q "^Usage: quarn-batch DATAFILE --analysis NAME" <<<"$usage" ||
    { echo "quarn-batch --help does not print its usage"; failed=1; }
  # The golden report was made from data/verbal.txt in tests/data_files.
  local report
  report=$(mktemp)
  (cd "$source/tests/data_files" &&
    "$prefix/bin/quarn-batch" data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 \
      --reference 0 --focal 1 --print-strata >"$report") || { echo "quarn-batch failed"; failed=1; }
  cmp "$report" "$source/tests/data_files/golden/verbal-dif-dichotomous.txt" ||
    { echo "the installed quarn-batch does not write the golden report"; failed=1; }
  rm -f "$report"
  # --plot opens the drawing module from the installation's library folder.
  local graph
  graph=$(mktemp --suffix=.svg)
  (cd "$source/tests/data_files" &&
    "$prefix/bin/quarn-batch" data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 \
      --reference 0 --focal 1 --plot "$graph" >/dev/null) || { echo "the installed quarn-batch --plot failed"; failed=1; }
  grep -q "<svg" "$graph" || { echo "the installed quarn-batch --plot drew no SVG"; failed=1; }
  rm -f "$graph"
  return $failed
}

# check_installed_documents PREFIX SOURCE: the README, the copyright, the
# changelog and the examples in share/doc/quarn, and the README's first
# analysis and the man page's examples running on the installed examples.
check_installed_documents() {
  local prefix=$1 source=$2 failed=0 doc="$1/share/doc/quarn"
  cmp -s "$doc/README.md" "$source/README.md" || { echo "share/doc/quarn/README.md is not the README"; failed=1; }
  for picture in $(grep -o 'docs/images/[a-z-]*\.png' "$source/README.md"); do
    [ -f "$doc/$picture" ] || { echo "missing the README's picture $picture"; failed=1; }
  done
  cmp -s "$doc/copyright" "$source/debian/copyright" || { echo "share/doc/quarn/copyright is not debian/copyright"; failed=1; }
  head -n 1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    { echo "the copyright file is not in the machine-readable format"; failed=1; }
  gzip -dc "$doc/changelog.Debian.gz" | cmp -s - "$source/debian/changelog" ||
    { echo "share/doc/quarn/changelog.Debian.gz is not debian/changelog"; failed=1; }
  # Every example file the examples' README describes is installed, and
  # each has its licence in the copyright file.
  local listed
  listed=$(sed -n 's/^| \([a-z_]*\.\(txt\|dat\)\) |.*/\1/p' "$source/examples/README.md")
  [ -n "$listed" ] || { echo "no example file found in examples/README.md"; failed=1; }
  for file in README.md $listed; do
    cmp -s "$doc/examples/$file" "$source/examples/$file" || { echo "missing or changed example $file"; failed=1; }
    [ "$file" = README.md ] || grep -qx "Files: examples/$file" "$doc/copyright" ||
      { echo "the copyright file does not cover examples/$file"; failed=1; }
  done
  # The README's first analysis, and the man page's examples, from the
  # installed examples folder (read-only in a package: nothing is written there).
  local out
  out=$(mktemp -d)
  (cd "$doc/examples" &&
    "$prefix/bin/quarn-batch" verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 \
      --reference 0 --focal 1 --print-strata >"$out/verbal") || { echo "the first analysis failed"; failed=1; }
  (cd "$source/tests/data_files" &&
    "$prefix/bin/quarn-batch" data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 \
      --reference 0 --focal 1 --print-strata >"$out/golden-input") || failed=1
  # The two reports differ only in the file name of their first line.
  cmp -s <(tail -n +2 "$out/verbal") <(tail -n +2 "$out/golden-input") ||
    { echo "the first analysis on the installed verbal.txt differs from the golden report"; failed=1; }
  local commands
  commands=$(gzip -dc "$prefix/share/man/man1/quarn-batch.1.gz" | sed -n '/^\.SH EXAMPLES/,/^\.SH /p' |
    sed -n '/^\.nf/,/^\.fi/p' | grep -v '^\.' | sed 's/\\-/-/g; s/\\e$/\\/')
  [ -n "$commands" ] || { echo "the man page quarn-batch(1) shows no example"; failed=1; }
  (cd "$doc/examples" && PATH="$prefix/bin:$PATH" bash -e -c "$commands" >"$out/man" 2>&1) ||
    { echo "an example of quarn-batch(1) fails from share/doc/quarn/examples:"; cat "$out/man"; failed=1; }
  rm -rf "$out"
  return $failed
}
