#!/usr/bin/env bash
# Generates the test media into the folder given: short clips with a known
# picture colour, made fresh for each test run (nothing is downloaded).
set -euo pipefail
out=$1
mkdir -p "$out"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# 2 s of a flat blue-grey picture (#3366CC) with a 440 Hz tone.
ff -f lavfi -i "color=c=0x3366CC:s=320x240:r=25:d=2" -f lavfi -i "sine=f=440:d=2" \
  -c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest "$out/clip.mp4"
ff -f lavfi -i "sine=f=660:d=1.5" -c:a libmp3lame -b:a 64k \
  -metadata title="Test Tone" -metadata artist="KQ Tests" -metadata track=3/9 "$out/tone.mp3"
ff -f lavfi -i "sine=f=330:d=1" -c:a pcm_s16le "$out/tone.wav"
# 30 s of a 770 Hz tone: a sound track dropped on a playing video.
ff -f lavfi -i "sine=f=770:d=30" -c:a pcm_s16le "$out/tone770.wav"
# 30 s of 24-bit sound, a sample format the stretcher has to convert.
ff -f lavfi -i "sine=f=440:d=30" -c:a pcm_s24le "$out/tone24.wav"
# 1 s of video with two audio streams.
ff -f lavfi -i "color=c=0x3366CC:s=160x120:r=25:d=1" -f lavfi -i "sine=f=440:d=1" \
  -f lavfi -i "sine=f=880:d=1" -map 0 -map 1 -map 2 -c:v libx264 -pix_fmt yuv420p -c:a aac \
  "$out/two-audio.mkv"
# Two 30 s clips with two audio streams each, long enough to seek in and to
# be resumed (the players' end-to-end tests).
for name in long-a:440:550 long-b:330:660; do
  IFS=: read -r base f1 f2 <<<"$name"
  ff -f lavfi -i "color=c=0x3366CC:s=160x120:r=10:d=30" -f lavfi -i "sine=f=$f1:d=30" \
    -f lavfi -i "sine=f=$f2:d=30" -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
    -g 10 -c:a aac "$out/$base.mkv"
done
# The same 30 s in red (#CC3333): a DVD title's second angle beside long-a.
ff -f lavfi -i "color=c=0xCC3333:s=160x120:r=10:d=30" -f lavfi -i "sine=f=660:d=30" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10 -c:a aac "$out/angle-red.mkv"
# Just over five minutes, two audio streams: longer than the player's
# default minimum for resuming (the 30 s clips are shorter).
ff -f lavfi -i "color=c=0x3366CC:s=160x120:r=5:d=310" -f lavfi -i "sine=f=440:d=310:sample_rate=22050" \
  -f lavfi -i "sine=f=550:d=310:sample_rate=22050" -map 0 -map 1 -map 2 \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10 -c:a aac -b:a 32k "$out/long-5min.mkv"
# Two audio streams whose languages only the container states.
for ext in mkv mp4; do
  ff -f lavfi -i "color=c=0x3366CC:s=160x120:r=25:d=1" -f lavfi -i "sine=f=440:d=1" \
    -f lavfi -i "sine=f=880:d=1" -map 0 -map 1 -map 2 -c:v libx264 -pix_fmt yuv420p -c:a aac \
    -metadata:s:a:0 language=eng -metadata:s:a:1 language=ger "$out/languages.$ext"
done
# A square cover picture (#D06020) to lie beside an audio file.
ff -f lavfi -i "color=c=0xD06020:s=300x300" -frames:v 1 -q:v 2 "$out/cover.jpg"
# 10 s of video alone whose colour changes half-way, red (#CC3333) to green
# (#33AA44), with a key frame every second: the seek preview's frames.
ff -f lavfi -i "color=c=0xCC3333:s=160x120:r=10:d=5" -f lavfi -i "color=c=0x33AA44:s=160x120:r=10:d=5" \
  -filter_complex "[0:v][1:v]concat=n=2:v=1[v]" -map "[v]" -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
  -g 10 "$out/halves.mkv"
# 30 s of a still green (#33AA44) picture alone: a DVD menu's background.
ff -f lavfi -i "color=c=0x33AA44:s=160x120:r=10:d=30" -c:v libx264 -preset ultrafast -pix_fmt yuv420p \
  -g 10 "$out/menu-green.mkv"
# The tone with that picture inside its tags, in a folder of its own (no
# test's folder walk meets it).
mkdir -p "$out/covered"
ff -i "$out/tone.mp3" -i "$out/cover.jpg" -map 0 -map 1 -c copy -id3v2_version 3 \
  -metadata:s:v title="Front" -metadata:s:v comment="Cover (front)" "$out/covered/tone-cover.mp3"
# The same with a wide teal (#20A0A0) PNG inside: the cover the library
# draws itself when none lies beside the file.
ff -f lavfi -i "color=c=0x20A0A0:s=240x160" -frames:v 1 "$out/covered/teal.png"
ff -i "$out/tone.mp3" -i "$out/covered/teal.png" -map 0 -map 1 -c copy -id3v2_version 3 \
  -metadata:s:v comment="Cover (front)" "$out/covered/tone-png.mp3"
rm -f "$out/covered/teal.png"
# The blue-grey clip with two text subtitle tracks inside: SubRip (French,
# titled) and SubStation placed at the top.
printf '1\n00:00:00,500 --> 00:00:01,500\nHeld line\n\n2\n00:00:01,600 --> 00:00:02,000\nHeld second\n' >"$out/held.srt"
printf '[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: Default,Arial,20\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\nDialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,{\\an8}Held on top\n' >"$out/held.ass"
ff -i "$out/clip.mp4" -i "$out/held.srt" -i "$out/held.ass" -map 0 -map 1 -map 2 -c:v copy -c:a copy \
  -c:s:0 srt -c:s:1 ass -metadata:s:s:0 language=fre -metadata:s:s:0 title="Français" "$out/held-subs.mkv"
# The same lines as MP4 timed text (tx3g), with a second, untitled track.
printf '1\n00:00:00,200 --> 00:00:01,000\nZweite Spur\n' >"$out/held2.srt"
ff -i "$out/clip.mp4" -i "$out/held.srt" -i "$out/held2.srt" -map 0 -map 1 -map 2 -c:v copy -c:a copy \
  -c:s mov_text -metadata:s:s:0 language=fre -metadata:s:s:0 title="Français" -metadata:s:s:1 language=ger \
  "$out/held-subs.mp4"
rm -f "$out/held.srt" "$out/held.ass" "$out/held2.srt"
# 30 s with three chapters in its headers (0, 10 and 20 s), named as a
# player lists them.
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10000\ntitle=Opening\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=10000\nEND=20000\ntitle=Middle\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=20000\nEND=30000\ntitle=Closing\n' >"$out/chapters.txt"
ff -f lavfi -i "color=c=0x3366CC:s=160x120:r=10:d=30" -f lavfi -i "sine=f=440:d=30" -i "$out/chapters.txt" \
  -map 0 -map 1 -map_metadata 2 -map_chapters 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 10 -c:a aac \
  "$out/chapters.mkv"
rm -f "$out/chapters.txt"
# 2 s black and silent, then 1 s white with a tone, then 1 s black and
# silent: the tone starts with the white picture (two tones, two hashes).
for name in flash-a:440 flash-b:660; do
  IFS=: read -r base f <<<"$name"
  ff -f lavfi -i "color=c=black:s=160x120:r=25:d=2" -f lavfi -i "color=c=white:s=160x120:r=25:d=1" \
    -f lavfi -i "color=c=black:s=160x120:r=25:d=1" -f lavfi -i "anullsrc=r=44100:cl=stereo:d=2" \
    -f lavfi -i "sine=f=$f:d=1:sample_rate=44100" -f lavfi -i "anullsrc=r=44100:cl=stereo:d=1" \
    -filter_complex "[0:v][1:v][2:v]concat=n=3:v=1[v];[4:a]aformat=channel_layouts=stereo[t];[3:a][t][5:a]concat=n=3:v=0:a=1[a]" \
    -map "[v]" -map "[a]" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 5 -c:a aac "$out/$base.mkv"
done
