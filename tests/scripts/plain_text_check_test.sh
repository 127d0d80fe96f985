#!/usr/bin/env bash
# scripts/check-plain-text.sh on a small tree of its own: tooltips, labels and message boxes made through
# the plain-text path pass; each way round it fails and names the line; markup fails even on that path;
# and the program's own tree passes.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
make_tree() {  # make_tree: a program whose every tooltip, label and message goes the plain way
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/docs" "$work/tree/shell/widgets" "$work/tree/windows/widgets" \
    "$work/tree/export" "$work/tree/app" "$work/tree/collect"
  cp "$source_dir/scripts/check-plain-text.sh" "$source_dir/scripts/program-folders.sh" "$work/tree/scripts/"
  cat >"$work/tree/docs/ARCHITECTURE.md" <<'TABLE'
<!-- floors -->
| 5 | `app/` | the program |
| 4 | `export/` | the export |
| 3 | `windows/` | the windows |
| 2 | `shell/` | the shell |
| 1 | `collect/` | no windows here |
<!-- /floors -->
TABLE
  # Below the shell nothing makes a window, so its words are not looked at.
  printf 'const char* help = "call setToolTip( on a QLabel";\n' >"$work/tree/collect/words.cpp"
  cat >"$work/tree/shell/widgets/windowing.cpp" <<'CPP'
void setPlainToolTip(QWidget* widget, const QString& text) { widget->setToolTip(plainToolTip(text)); }
QLabel* newPlainLabel(QWidget* parent) { auto* label = new QLabel(parent); return label; }
void showMessage() { QMessageBox box; box.setTextFormat(Qt::PlainText); }
CPP
  cat >"$work/tree/windows/widgets/window.cpp" <<'CPP'
// A tooltip names the fund; setToolTip in a comment is not a call.
void show(QTableWidgetItem* item, QWidget* parent)
{
    shell::setPlainToolTip(item, item->text());
    QLabel* label = shell::newPlainLabel(parent);
    label->setText(QStringLiteral("QLabel*"));
}
CPP
}
run_check() {  # run_check NAME EXPECTED(pass|fail) [TEXT the output must hold]
  if bash "$work/tree/scripts/check-plain-text.sh" >"$work/out.txt" 2>&1; then
    result=pass
  else
    result=fail
  fi
  if [[ $result != "$2" ]] || { [[ -n ${3:-} ]] && ! grep -qF "$3" "$work/out.txt"; }; then
    echo "FAILED: $1: expected $2${3:+ naming '$3'}, got $result:"
    cat "$work/out.txt"
    failures=$((failures + 1))
  else
    echo "ok: $1: $(tail -1 "$work/out.txt")"
  fi
}

make_tree
run_check "every text goes the plain way" pass

cases=(
  "a raw item tooltip|    item->setToolTip(item->text());"
  "a raw column tooltip|    row->setToolTip(2, name);"
  "a tooltip shown by hand|    QToolTip::showText(at, name, this);"
  "a model's tooltip role|    if (role == Qt::ToolTipRole) return name;"
  "a label that guesses|    auto* label = new QLabel(parent);"
  "a label on the stack|    QLabel caption(name);"
  "a message box of its own|    QMessageBox::information(nullptr, title, name);"
  "a what's-this text|    widget->setWhatsThis(name);"
)
for entry in "${cases[@]}"; do
  make_tree
  printf '%s\n' "${entry#*|}" >>"$work/tree/windows/widgets/window.cpp"
  run_check "${entry%%|*}" fail "windows/widgets/window.cpp:8:"
done

make_tree
printf 'void f(QLabel* l) { l->setTextFormat(Qt::RichText); }\n' >>"$work/tree/shell/widgets/windowing.cpp"
run_check "markup on the plain path itself" fail "shell/widgets/windowing.cpp:4:"

make_tree
printf 'void f(QLabel* l) { l->setTextFormat(Qt::AutoText); }\n' >>"$work/tree/app/about.h"
run_check "a label left to guess in a header" fail "app/about.h:1:"

# The program's own tree.
if out=$(bash "$source_dir/scripts/check-plain-text.sh" 2>&1); then
  echo "ok: the program's tree: $out"
else
  echo "FAILED: the program's tree:"
  echo "$out"
  failures=$((failures + 1))
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
