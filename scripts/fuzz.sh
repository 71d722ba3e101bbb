#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (libraries instrumented with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each one from a
# seed corpus of the shared test images. Exits non-zero, naming the saved
# input, when a target finds a crash, a leak, a timeout or runs out of memory.
#   scripts/fuzz.sh                       every target, 30 s each
#   scripts/fuzz.sh fuzz_png fuzz_bmp     only these targets
#   FUZZ_SECONDS=600 scripts/fuzz.sh      longer runs
#   FUZZ_ARGS="-only_ascii=1" scripts/fuzz.sh   more libFuzzer options
# The corpora in build/fuzz/corpus-* grow from run to run; a finding is kept
# in build/fuzz/artifacts/ and belongs, renamed for its defect, in
# tests/regressions/ once it is understood.
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$script_dir/.." && pwd)
cd "$root"
# The shared folder sits beside the checkout, wherever it was cloned.
testdata=${KORVANE_TESTDATA_DIR:-$root/../shared/testdata}
seconds=${FUZZ_SECONDS:-30}
build=build/fuzz

scripts/setup.sh build test

all_targets=(fuzz_bmp fuzz_png fuzz_jpeg fuzz_conversion)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in *" $t "*) ;; *) echo "fuzz.sh: unknown target '$t'" >&2; exit 2 ;; esac
done
if [ ! -d "$testdata" ]; then
  echo "fuzz.sh: no seed images at $testdata (the shared folder beside the checkout)" >&2
  exit 1
fi

# UBSan findings must stop the run, or libFuzzer would never see them.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DKORVANE_FUZZ=ON -DKORVANE_FUZZ_REPLAY=OFF -DKORVANE_SANITIZE=OFF -DKORVANE_BUILD_WINDOW=OFF \
  -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_WERROR="${KORVANE_WERROR:-OFF}" >/dev/null
mkdir -p "$build"
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  tail -40 "$build/build.log" >&2
  echo "fuzz.sh: the fuzz build failed; the whole log is $build/build.log" >&2
  exit 1
fi

# Seeds: the shared images of each format plus the kept regressions, which
# sit next to the paths where decoders went wrong before.
seed() {  # corpus-name, then file patterns
  local corpus=$build/corpus-$1
  shift
  mkdir -p "$corpus"
  local f
  for f in "$@"; do
    [ -f "$f" ] && cp -n "$f" "$corpus/"
  done
  return 0
}
shopt -s nullglob nocaseglob
seed bmp "$testdata"/bmpsuite/*/*.bmp tests/regressions/*.bmp
seed png "$testdata"/pngsuite/*.png tests/regressions/*.png
seed jpeg "$testdata"/jpeg/*.jpg tests/regressions/*.jpg
seed conversion "$testdata"/bmpsuite/*/*.bmp "$testdata"/pngsuite/*.png "$testdata"/jpeg/*.jpg \
  tests/regressions/*.bmp tests/regressions/*.png tests/regressions/*.jpg
shopt -u nullglob nocaseglob
cat tests/fuzz/bmp.dict tests/fuzz/png.dict tests/fuzz/jpeg.dict > "$build/conversion.dict"

mkdir -p "$build/artifacts" "$build/logs"
failed=()
for t in "${targets[@]}"; do
  kind=${t#fuzz_}
  dict=tests/fuzz/$kind.dict
  [ -f "$dict" ] || dict=$build/$kind.dict
  log=$build/logs/$t.log
  echo "== $t: ${seconds}s from $build/corpus-$kind"
  status=0
  # FUZZ_ARGS is split into words on purpose: it holds several options.
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -dict="$dict" -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 \
    ${FUZZ_ARGS:-} "$build/corpus-$kind" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    echo "!! $t failed (exit $status); its log is $log:" >&2
    grep -E 'ERROR: |SUMMARY: |==[0-9]+==|Test unit written to|error message does not name' "$log" | head -20 >&2 || true
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    if [ -n "$artifact" ]; then
      echo "!! reproduce with: $build/tests/fuzz/$t $artifact" >&2
    fi
  else
    grep -E 'stat::number_of_executed_units|cov: .* ft: ' "$log" | tail -2 | sed 's/^/   /'
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]}; see above" >&2
  exit 1
fi
echo "fuzz.sh: no findings in ${targets[*]} (${seconds}s each)"
