#!/usr/bin/env bash
# A real show under Xvfb, measured from the player's frame log: a 60-second auto show of
# 12-24 MP photos with every transition, a zoom and a panorama at 1920 x 1080 (the longest
# gap between frames while something moves, and how late each slide began), then a 500-slide
# show of 24 MP photos (the program's peak memory and its memory over the show).
# With "heif" as the third argument it plays instead a show of 3 s slides of 20 MP HEIC and
# AVIF photos without embedded thumbnails (how late each slide began).
# Usage: bench/show-timing.sh PROGRAM [WIDTHxHEIGHT] [heif]
source "$(dirname "$0")/../tests/e2e/lib.bash"
SIZE=${2:-1920x1080}
start_screen "$SIZE"

# heif_show: 24 slides of 3 s with fades, alternating 20 MP HEIC and AVIF photos.
heif_show() {
    local shows=$WORK/shows pictures=$WORK/pictures i
    mkdir -p "$shows" "$pictures"
    write_settings "ssaddr=$shows"
    echo "generating 20 MP HEIC and AVIF photos ..."
    for i in 0 1 2 3; do
        local type=heic
        [ $((i % 2)) -eq 1 ] && type=avif
        convert -size 5472x3648 -seed $((i + 1)) "gradient:#$((i + 2))06080-#e0c0$((i + 1))0" \
            -attenuate 0.35 +noise Gaussian -quality 80 "$pictures/photo$i.$type"
    done
    ls -l "$pictures" | awk 'NR > 1 {printf "  %s %.1f MB\n", $9, $5 / 1e6}'
    {
        printf '2\r\n9,3,3\r\n\r\n'
        for i in $(seq 0 23); do
            local type=heic
            [ $((i % 2)) -eq 1 ] && type=avif
            printf '%s#3##Fade##\r\n' "$pictures/photo$((i % 4)).$type"
        done
    } >"$shows/Phones.ssh"
    export ORRISDECK_FRAME_LOG=$WORK/heif.log
    start_program "Phones,a"
    local program=$APP_PID
    if [ "$SIZE" != "1024x768" ]; then
        wait_for_message "Your monitor is set to" && answer "$program" Escape
    fi
    for i in $(seq 1 1200); do
        grep -q '^end' "$ORRISDECK_FRAME_LOG" 2>/dev/null && break
        sleep 0.1
    done
    echo "HEIC/AVIF show at $SIZE: $(frame_log_figures "$ORRISDECK_FRAME_LOG")"
    echo "each slide's start after its due time (ms):"
    awk '/^slide/ { printf " %d", ($6 - $4) * 1000 } END { print "" }' "$ORRISDECK_FRAME_LOG"
    [ -n "${BENCH_LOGS:-}" ] && cp "$ORRISDECK_FRAME_LOG" "$BENCH_LOGS/"
    kill "$program"
    wait_for_exit "$program" || true
}
if [ "${3:-}" = heif ]; then
    heif_show
    exit 0
fi

shows=$WORK/shows
pictures=$WORK/pictures
mkdir -p "$shows" "$pictures" "$XDG_CONFIG_HOME/Quenneth"
printf '[General]\nssaddr=%s\n' "$shows" >"$XDG_CONFIG_HOME/Quenneth/Orrisdeck.conf"

echo "generating photos ..."
sizes=(4000x3000 6000x4000 4000x3000 6000x4000 5000x3750 6000x4000)
for i in "${!sizes[@]}"; do
    # Shading with grain: about 2 bits a pixel at quality 90, like a detailed photo.
    convert -size "${sizes[$i]}" -seed $((i + 1)) "gradient:#$((i + 2))06080-#e0c0$((i + 1))0" \
        -attenuate 0.35 +noise Gaussian -quality 90 "$pictures/photo$i.jpg"
done
ls -l "$pictures" | awk 'NR > 1 {printf "  %s %.1f MB\n", $9, $5 / 1e6}'
convert -size 1080x9000 gradient:navy-gold -rotate 90 +noise Gaussian -quality 90 \
    "$pictures/panorama_harbour.jpg"

# 60 seconds: 14 slides of about 3 s with every transition, a zoom and a 10 s panorama.
transitions=("Fade" "Wipe Left" "Wipe Right" "Box Out" "Cut")
{
    printf '2\r\n9,3,3\r\n\r\n'
    for i in $(seq 0 13); do
        picture=$pictures/photo$((i % 6)).jpg
        zoom=""
        [ "$i" -eq 5 ] && zoom="30, 960, 540"
        printf '%s#3#%s#%s##\r\n' "$picture" "$zoom" "${transitions[$((i % 5))]}"
        [ "$i" -eq 9 ] && printf '%s#10##Fade##\r\n' "$pictures/panorama_harbour.jpg"
    done
} >"$shows/Timing.ssh"

export ORRISDECK_FRAME_LOG=$WORK/timing.log
start_program "Timing,a"
program=$APP_PID
if [ "$SIZE" != "1024x768" ]; then
    wait_for_message "Your monitor is set to" && answer "$program" Escape
fi
for i in $(seq 1 1200); do
    grep -q '^end' "$ORRISDECK_FRAME_LOG" 2>/dev/null && break
    sleep 0.1
done
echo "60-second show at $SIZE: $(frame_log_figures "$ORRISDECK_FRAME_LOG")"
[ -n "${BENCH_LOGS:-}" ] && cp "$ORRISDECK_FRAME_LOG" "$BENCH_LOGS/" 
kill "$program"
wait_for_exit "$program" || true

# 500 slides of 24 MP photos, shown as fast as they can be prepared.
{
    printf '2\r\n9,3,3\r\n\r\n'
    for i in $(seq 0 499); do
        printf '%s#0##Cut##\r\n' "$pictures/photo$(((i % 3) * 2 + 1)).jpg"
    done
} >"$shows/Many.ssh"
export ORRISDECK_FRAME_LOG=$WORK/many.log
start_program "Many,a"
program=$APP_PID
if [ "$SIZE" != "1024x768" ]; then
    wait_for_message "Your monitor is set to" && answer "$program" Escape
fi
samples=()
for i in $(seq 1 3000); do
    grep -q '^end' "$ORRISDECK_FRAME_LOG" 2>/dev/null && break
    rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' /proc/"$program"/status 2>/dev/null || echo 0)
    slides=$(grep -c '^slide' "$ORRISDECK_FRAME_LOG" 2>/dev/null || echo 0)
    samples+=("$slides:$rss")
    sleep 0.2
done
peak=$(awk '/^VmHWM/ {print int($2 / 1024)}' /proc/"$program"/status)
echo "500-slide show at $SIZE: $(grep -c '^slide' "$ORRISDECK_FRAME_LOG") slides, peak memory $peak MB"
echo "memory (slides shown: MB) every 50 slides:"
last=-50
for sample in "${samples[@]}"; do
    shown=${sample%%:*}
    if [ "$shown" -ge $((last + 50)) ]; then
        printf '  %s MB after %s slides\n' "${sample##*:}" "$shown"
        last=$shown
    fi
done
kill "$program"
wait_for_exit "$program" || true
