#!/usr/bin/env bash
# Runs the cross-built build-win/rezova.exe under Wine in a fresh prefix and checks that it serves
# the app's page and keeps a round trip of the books on 127.0.0.1:47866. Run it in a private network
# namespace (scripts/in-netns), as `make test` does, so the fixed port is its own.
set -uo pipefail
cd "$(dirname "$0")/../.."
exe=build-win/rezova.exe
[[ -f build-win/fake_edge.exe ]] || { echo "windows: build-win/fake_edge.exe is missing (make windows)" >&2; exit 1; }
wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null)
if [[ ! -f $exe ]]; then echo "windows: $exe is missing (make windows)" >&2; exit 1; fi
if [[ -z $wine ]]; then echo "windows: wine64 is not installed" >&2; exit 1; fi

work=$(mktemp -d /tmp/rezova-wine-XXXXXX)
passed=0 failed=0
check() { # name, condition result
  if [[ $2 == 0 ]]; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi
}
cleanup() {
  [[ -n ${host:-} ]] && kill "$host" 2>/dev/null
  WINEPREFIX=$work/prefix timeout 20 "$(dirname "$wine")/wineserver" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/appdata" "$work/local" "$work/profile"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, and no host browser started for the default-browser path.
export WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"
unset DISPLAY WAYLAND_DISPLAY
windows() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }
# Wine puts its own profile folders into these variables; cmd sets ours just before the program starts.
"$wine" cmd /c "set APPDATA=$(windows "$work/appdata")&& set LOCALAPPDATA=$(windows "$work/local")&& set USERPROFILE=$(windows "$work/profile")&& $(windows "$exe")" \
  > "$work/console.txt" 2>/dev/null &
host=$!

page=""
for _ in $(seq 1 900); do
  page=$(curl -s --max-time 2 http://127.0.0.1:47866/ledger/ 2>/dev/null) && [[ -n $page ]] && break
  kill -0 "$host" 2>/dev/null || break
  sleep 0.1
done
[[ $page == *about-build* && $page == *'"Windows program 2026.12.19"'* ]]; check "serves /ledger/ with the build line" $?

status=$(curl -s -o "$work/put.txt" -w '%{http_code}' -X PUT -H 'Content-Type: application/json' \
  --data-binary '{"books":{"companies":[{"name":"Wine Steel"}]},"by":"ann"}' 'http://127.0.0.1:47866/api/ledger/books?base=0')
[[ $status == 200 ]] && grep -q '"rev":1' "$work/put.txt"; check "saves the books as revision 1 ($status $(cat "$work/put.txt"))" $?
books=$(curl -s http://127.0.0.1:47866/api/ledger/books)
[[ $books == '{"rev":1,"books":{"companies":[{"name":"Wine Steel"}]},"savedAt":"'*'","savedBy":"ann"}' ]]; check "reads the books back" $?
file="$work/profile/Documents/Quillmontane/Rezova DEMO/books.json"
[[ -f $file ]] && grep -q 'Wine Steel' "$file"; check "writes books.json in the Windows user's Documents" $?
status=$(curl -s -o /dev/null -w '%{http_code}' -X PUT --data-binary '{"books":{}}' 'http://127.0.0.1:47866/api/ledger/books?base=0')
[[ $status == 409 ]]; check "refuses a save on an old revision" $?
grep -q '^Opened in your default browser' <(tr -d '\r' < "$work/console.txt"); check "falls back to the default browser without Edge" $?

# With Edge in two of its places: the one under ProgramFiles(x86) is started with exactly the six
# arguments, and the host ends with it.
kill "$host" 2>/dev/null
"$(dirname "$wine")/wineserver" -k 2>/dev/null
host=""
for place in pf86 local; do
  mkdir -p "$work/$place/Microsoft/Edge/Application"
  cp build-win/fake_edge.exe "$work/$place/Microsoft/Edge/Application/msedge.exe"
done
timeout 90 "$wine" cmd /c "set ProgramFiles(x86)=$(windows "$work/pf86")&& set LOCALAPPDATA=$(windows "$work/local")&& set APPDATA=$(windows "$work/appdata")&& set USERPROFILE=$(windows "$work/profile")&& set REZOVA_FAKE_EDGE_LOG=$(windows "$work")\\edge.log&& $(windows "$exe")" \
  > "$work/console-edge.txt" 2>/dev/null
status=$?
[[ $status == 0 ]]; check "ends with status 0 when the Edge window closes ($status)" $?
tr -d '\r' < "$work/console-edge.txt" | grep -qx 'Opened the app window in msedge.exe.' && tr -d '\r' < "$work/console-edge.txt" | grep -qx 'App window closed.'
check "says it opened the app window and that it closed" $?
profile="$(windows "$work/local")\\QuillmontaneConnections\\EdgeProfileLedgerDemo"
expected=$(printf '%s\n' "$(windows "$work/pf86")\\Microsoft\\Edge\\Application\\msedge.exe" \
  "--app=http://127.0.0.1:47866/ledger/" "--user-data-dir=$profile" "--no-first-run" \
  "--no-default-browser-check" "--remote-debugging-port=0" "--window-size=1440,960")
[[ $(tr -d '\r' < "$work/edge.log" 2>/dev/null) == "$expected" ]]; check "starts the Edge under ProgramFiles(x86) with exactly six arguments" $?
if [[ $failed != 0 ]]; then tr -d '\r' < "$work/console.txt"; tr -d '\r' < "$work/console-edge.txt"; cat "$work/edge.log" 2>/dev/null; fi

echo "windows: $passed passed, $failed failed"
[[ $failed == 0 ]]
