#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that Windows does not bring
# itself, such as the compiler's runtime: users unzip and run.
# Usage: check_imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [[ -z "$dlls" ]]; then
    echo "$program: no imports found" >&2
    status=1
  fi
  while IFS= read -r dll; do
    [[ -z "$dll" ]] && continue
    case "${dll,,}" in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | advapi32.dll | \
        shell32.dll | ole32.dll | shcore.dll | uxtheme.dll | msvcrt.dll | ucrtbase.dll | \
        api-ms-win-*.dll) ;;
      *)
        echo "$program imports $dll, which Windows does not have" >&2
        status=1
        ;;
    esac
  done <<<"$dlls"
  echo "$(basename "$program"): $(echo "$dlls" | tr '\n' ' ')"
done
exit $status
