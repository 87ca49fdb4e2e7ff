#!/usr/bin/env bash
# Checks the layering the build enforces: each library's include path
# reaches exactly the folders of the layers it may use, so an #include of a
# layer above fails to compile. A wrong DEPS entry in a CMakeLists.txt (an
# upward dependency) shows up here as a folder seen that should not be.
# Usage: layers.sh CXX DIR, where DIR holds <library>.includes (one include
# directory a line, as the build generates them).
set -euo pipefail
cxx=$1
dir=$2
src=$(cd "$(dirname "$0")/../../src" && pwd)

# What each layer may use, itself included.
declare -A may_use=(
  [platform]="platform"
  [runtime]="runtime platform"
  [settings]="settings platform"
  [tv]="tv platform"
  [qwk]="qwk settings platform"
  [msgbase]="msgbase qwk settings runtime platform"
  [intake]="intake msgbase qwk settings runtime platform"
  [outgoing]="outgoing msgbase qwk settings runtime platform"
  [mailrun]="mailrun outgoing intake msgbase qwk settings runtime platform"
  [ui]="ui tv settings runtime platform"
  [editor]="editor ui tv settings runtime platform"
  [reader]="reader outgoing editor ui msgbase qwk tv settings runtime platform"
  [replies]="replies outgoing reader editor ui msgbase qwk tv settings runtime platform"
  [managers]="managers outgoing reader editor ui msgbase qwk tv settings runtime platform"
  [app]="app managers replies outgoing reader editor ui mailrun intake msgbase qwk tv settings runtime platform"
)
folders="platform runtime settings tv qwk msgbase intake outgoing mailrun ui editor reader replies managers app"

failed=0
for layer in $folders; do
  list="$dir/korvan_$layer.includes"
  if [ ! -f "$list" ]; then
    echo "no include list for $layer ($list)"
    failed=1
    continue
  fi
  flags=()
  while IFS= read -r d; do [ -n "$d" ] && flags+=("-I$d"); done <"$list"
  # Every folder has a CMakeLists.txt, so this asks the compiler's own
  # include search which folders are reachable, all in one run.
  probe=""
  for folder in $folders; do
    probe+=$(printf '#if __has_include("%s/CMakeLists.txt")\nvisible:%s\n#endif\n' "$folder" "$folder")
    probe+=$'\n'
  done
  seen=" $(printf '%s' "$probe" | "$cxx" -E -P -x c++ "${flags[@]}" - | sed -n 's/^visible://p' | tr '\n' ' ')"
  want=" ${may_use[$layer]}"
  for folder in $folders; do
    in_seen=0; in_want=0
    case "$seen " in *" $folder "*) in_seen=1 ;; esac
    case "$want " in *" $folder "*) in_want=1 ;; esac
    if [ $in_seen = 1 ] && [ $in_want = 0 ]; then
      echo "$layer can include $folder/, a layer it must not use"
      failed=1
    elif [ $in_seen = 0 ] && [ $in_want = 1 ]; then
      echo "$layer cannot include $folder/, a layer it may use"
      failed=1
    fi
  done
done

# A relative include would walk around the include path.
if grep -rnE '#include "\.\./' "$src"; then
  echo "relative includes leave the layering unchecked"
  failed=1
fi

# The program's clock is chosen where the program starts; every layer
# below the application is given the clock it uses.
if grep -rnE '\bprogramClock[[:space:]]*\(' "$src" | grep -vE "^$src/(platform|app)/"; then
  echo "programClock() used below the application: pass the clock in"
  failed=1
fi

# Every open, rename, removal and directory walk goes through the file
# system handed in from where the program starts (platform/disk.h), so a
# test can fail any of them. A call of the C library's own outside
# src/platform slips past that. Members named open (RecordFile::open) and
# comments are no such call.
fs_calls='(open|openat|rename|renameat|renameat2|unlink|unlinkat|opendir|fdopendir|fopen|mkdir|rmdir|pread|pwrite|ftruncate|fsync|fdatasync)'
while IFS= read -r hit; do
  code=${hit#*:*:}
  code=${code%%//*}
  if printf '%s\n' "$code" |
    grep -qE "(^|[^.>:[:alnum:]_])((std)?::)?$fs_calls[[:space:]]*\(|(^|[^:[:alnum:]_])::(link|linkat)[[:space:]]*\("; then
    echo "$hit"
    echo "a file call of the C library outside src/platform: go through the FileSystem"
    failed=1
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' "$fs_calls|link" "$src" | grep -vE "^$src/platform/" || true)
# The real file system is handed in from where the program starts; code
# that takes it itself slips past a test's faults.
if grep -rnE --include='*.cpp' '\brealFileSystem[[:space:]]*\(' "$src" | grep -vE "^$src/platform/"; then
  echo "the real file system taken directly: use the FileSystem handed in"
  failed=1
fi
# A parameter that defaults to the real one lets a caller forget to pass
# the one it was given, and the call then bypasses a test's faults.
if grep -rnE --include='*.h' '=[[:space:]]*realFileSystem[[:space:]]*\(' "$src" | grep -vE "^$src/platform/"; then
  echo "a FileSystem parameter defaults to the real one: make it required"
  failed=1
fi
# A window reaches the program, the desktop and the user through the
# services it is given; only the windowing library and the application
# reach the program's statics. Boxes are asked through the user port, whose
# windowed form (ui/windowed_port.cpp) is the one place below the
# application that makes them.
if grep -rnE '\bTProgram::(application|deskTop|menuBar|statusLine)\b' "$src" | grep -vE "^$src/(tv|app)/"; then
  echo "a TProgram static reached below the application: use the services"
  failed=1
fi
if grep -rnE '\bmessageBox[[:space:]]*\(' "$src" | grep -vE "^$src/(tv|app)/|^$src/ui/windowed_port\.cpp:"; then
  echo "messageBox() called below the application: ask through the services' port"
  failed=1
fi

if [ $failed = 0 ]; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
fi
exit $failed
