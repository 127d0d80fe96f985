# The program's folders, read from the floors table of docs/ARCHITECTURE.md (between its "floors"
# markers): the one list the checks and scripts take their folders from. Source it; it sets
#   program_folders  the folders from the ground floor up (platform first)
#   floor_of         folder -> floor number
# FLOOR_TABLE names another table (the checks' own tests use one).
floor_table=${FLOOR_TABLE:-docs/ARCHITECTURE.md}
declare -A floor_of=()
program_folders=()
while IFS=' ' read -r floor folder; do
  floor_of[$folder]=$floor
done < <(sed -n '/<!-- floors -->/,/<!-- \/floors -->/p' "$floor_table" |
  sed -nE 's/^\|[[:space:]]*([0-9]+)[[:space:]]*\|[[:space:]]*`([a-z_]+)\/`.*/\1 \2/p')
if ((${#floor_of[@]} < 2)); then
  echo "no floor table found between the floors markers of $floor_table" >&2
  exit 1
fi
mapfile -t program_folders < <(for folder in "${!floor_of[@]}"; do echo "${floor_of[$folder]} $folder"; done |
  sort -n | cut -d' ' -f2)

# The namespace a folder's code speaks: corvelle::<folder>, but export/ speaks corvelle::exporting because
# export is a C++ keyword.
namespace_of() {
  if [[ $1 == export ]]; then
    echo exporting
  else
    echo "$1"
  fi
}
