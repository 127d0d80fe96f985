#!/usr/bin/env bash
# Fails when the program's windows could show a text as markup. Qt reads a tooltip, a label left to guess
# and a message box's text as rich text when they look like markup, and rich text loads the files its
# <img> tags name; names from web pages and 配置.ini reach all of them. So tooltips, labels and message
# boxes are made only through the plain-text path of shell/widgets/windowing (shell::setPlainToolTip,
# shell::showPlainToolTip, shell::newPlainLabel, ClickLabel, shell::showMessage), and nothing asks for markup
# anywhere. Fast: one grep over the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-folders.sh
# The shell and every floor above it make windows.
windowed=()
for folder in "${program_folders[@]}"; do
  if ((floor_of[$folder] >= floor_of[shell])); then
    windowed+=("$folder")
  fi
done

plain_path=shell/widgets/windowing.cpp

# Ways to a tooltip, a label or a dialog that bypass the plain-text path.
bypass='\bsetToolTip[[:space:]]*\(|\bQToolTip[[:space:]]*::|\bToolTipRole\b|\bsetWhatsThis[[:space:]]*\('
bypass+='|\bnew[[:space:]]+QLabel\b|\bQLabel[[:space:]]+[A-Za-z_][A-Za-z_0-9]*[[:space:]]*[({;]'
bypass+='|\bQMessageBox\b|\bQErrorMessage\b|\bQInputDialog\b|\bsetInformativeText\b|\bsetDetailedText\b'
# Markup itself, which not even the plain-text path asks for.
markup='\bQt::(RichText|AutoText|MarkdownText)\b|\bQTextBrowser\b|\bsetHtml[[:space:]]*\(|\bsetMarkdown[[:space:]]*\('

failed=0
if matches=$(grep -rnE "$bypass" "${windowed[@]}" --include='*.cpp' --include='*.h' | grep -v "^$plain_path:"); then
  echo "check-plain-text: a tooltip, label or dialog made outside the plain-text path (use shell::setPlainToolTip," >&2
  echo "shell::showPlainToolTip, shell::newPlainLabel or shell::showMessage from shell/widgets/windowing.h):" >&2
  echo "$matches" >&2
  failed=1
fi
if matches=$(grep -rnE "$markup" "${windowed[@]}" --include='*.cpp' --include='*.h'); then
  echo "check-plain-text: markup asked for; texts are shown as plain text only:" >&2
  echo "$matches" >&2
  failed=1
fi
if [[ $failed -ne 0 ]]; then
  exit 1
fi
echo "check-plain-text: ${windowed[*]/%//} show tooltips, labels and messages only as plain text"
