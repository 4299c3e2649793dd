#!/usr/bin/env bash
# How tools/wine-run reads the end of a run, with a stand-in for Wine.
run="$1/tools/wine-run"
stub=$(mktemp -d)
trap 'rm -rf "$stub"' EXIT
failed=0
expect() {  # name, what the stand-in does, the status wine-run should give
  printf '#!/bin/sh\n%s\n' "$2" >"$stub/wine64"
  chmod +x "$stub/wine64"
  WINEPREFIX=/nonexistent KQ_WINE64="$stub/wine64" "$run" test.exe >/dev/null 2>&1
  local got=$?
  if [ "$got" -ne "$3" ]; then
    echo "FAILED: $1: status $got, want $3"
    failed=1
  fi
}
assertion='echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion failed!" >&2'
expect "passed, then the loader's assertion" "echo 'kq-test: tests ended with code 0'; $assertion; exit 134" 0
expect "failed, then the loader's assertion" "echo 'kq-test: tests ended with code 1'; $assertion; exit 134" 1
expect "the loader's assertion before the tests ended" "echo '[ RUN      ] A.B'; $assertion; exit 134" 134
expect "another fault after the tests ended" "echo 'kq-test: tests ended with code 0'; echo 'wine: crash' >&2; exit 139" 139
expect "a quick exit that announced its code" "echo 'kq-test: ending with code 0'; exit 139" 0
expect "an ordinary failure" "echo 'kq-test: tests ended with code 1'; exit 1" 1
[ $failed -eq 0 ] && echo "wine-run: all cases as expected"
exit $failed
