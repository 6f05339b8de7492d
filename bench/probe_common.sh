# Shared by the probes of the real program (memory_probe.sh,
# window_probe.sh): the stand-in service's start, and pieces of NUMIKO_INPUT
# roads, one "<frame> <event>" line each, for a first start against it.
# Sourced, not run.

# Starts the stand-in service ($STANDIN) on a free port with its data in
# $WORK/standin (and further options given, e.g. --content DIR); sets
# SERVICE_PID and PORT, and ends the probe when the service does not start.
startStandin() {
  "$STANDIN" --port 0 --data "$WORK/standin" "$@" >"$WORK/standin.out" 2>"$WORK/standin.log" &
  SERVICE_PID=$!
  waited=0
  while ! grep -q '^port ' "$WORK/standin.out" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  PORT=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/standin.out" | head -1)
  [ -n "$PORT" ] || { echo "$(basename "$0" .sh): the stand-in service did not start" >&2; exit 2; }
}

# The help pages paged through, then the registration of a new pupil and the
# first syllabus taken, on screen by frame 440. $1 $2: last and first name,
# $3: e-mail address.
registration() {
  for i in 0 1 2 3 4; do
    echo "$((10 + 30 * i)) down 1229 75"
    echo "$((11 + 30 * i)) up 1229 75"
  done
  cat <<EOF
205 down 519 499
206 up 519 499
210 text $1
215 down 519 415
216 up 519 415
220 text $2
225 down 519 330
226 up 519 330
230 text $3
240 down 437 154
241 up 437 154
340 down 710 576
341 up 710 576
EOF
}

# From the first question of the practice "Choose the answer" (frame 828):
# four answers, each followed by the next button; the summary comes once the
# last is in.
fourAnswers() {
  cat <<EOF
830 down 682 387
831 up 682 387
835 down 1226 67
836 up 1226 67
910 down 1226 67
911 up 1226 67
951 down 682 233
952 up 682 233
955 down 1226 67
956 up 1226 67
1030 down 1226 67
1031 up 1226 67
1071 down 272 387
1072 up 272 387
1074 down 818 387
1075 up 818 387
1078 down 1226 67
1079 up 1226 67
1150 down 1226 67
1151 up 1226 67
1193 down 340 387
1194 up 340 387
1197 down 1226 67
1198 up 1226 67
1270 down 1226 67
1271 up 1226 67
EOF
}
