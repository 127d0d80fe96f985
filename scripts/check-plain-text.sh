#!/usr/bin/env bash
# Fails when the program's windows could show a text as markup. Qt reads a tooltip, a label left to guess
# and a message box's text as rich text when they look like markup, and rich text loads the files its
# <img> tags name; names from web pages and 配置.ini reach all of them. So tooltips, labels and message
# boxes are made only through the plain-text path of shell/widgets/windowing (app::setPlainToolTip,
# app::showPlainToolTip, app::newPlainLabel, ClickLabel, app::showMessage), and nothing asks for markup
# anywhere. Fast: one grep over the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

plain_path=shell/widgets/windowing.cpp

# Ways to a tooltip, a label or a dialog that bypass the plain-text path.
bypass='\bsetToolTip[[:space:]]*\(|\bQToolTip[[:space:]]*::|\bToolTipRole\b|\bsetWhatsThis[[:space:]]*\('
bypass+='|\bnew[[:space:]]+QLabel\b|\bQLabel[[:space:]]+[A-Za-z_][A-Za-z_0-9]*[[:space:]]*[({;]'
bypass+='|\bQMessageBox\b|\bQErrorMessage\b|\bQInputDialog\b|\bsetInformativeText\b|\bsetDetailedText\b'
# Markup itself, which not even the plain-text path asks for.
markup='\bQt::(RichText|AutoText|MarkdownText)\b|\bQTextBrowser\b|\bsetHtml[[:space:]]*\(|\bsetMarkdown[[:space:]]*\('

failed=0
if matches=$(grep -rnE "$bypass" shell view export app --include='*.cpp' --include='*.h' | grep -v "^$plain_path:"); then
  echo "check-plain-text: a tooltip, label or dialog made outside the plain-text path (use app::setPlainToolTip," >&2
  echo "app::showPlainToolTip, app::newPlainLabel or app::showMessage from shell/widgets/windowing.h):" >&2
  echo "$matches" >&2
  failed=1
fi
if matches=$(grep -rnE "$markup" shell view export app --include='*.cpp' --include='*.h'); then
  echo "check-plain-text: markup asked for; texts are shown as plain text only:" >&2
  echo "$matches" >&2
  failed=1
fi
if [[ $failed -ne 0 ]]; then
  exit 1
fi
echo "check-plain-text: shell/ view/ export/ app/ show tooltips, labels and messages only as plain text"
