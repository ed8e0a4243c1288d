#!/usr/bin/env bash
# The loss curve of a training run: training and validation loss per epoch from the CSV that
# `quorvin-tools train --csv` writes, as a PNG (Debian's gnuplot: apt-get install gnuplot-nox).
#
#   scripts/plot_loss.sh CSV PNG [TITLE]
set -euo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
command -v gnuplot > /dev/null || { echo "gnuplot not found (apt-get install gnuplot-nox)" >&2; exit 2; }
csv=$1 png=$2 title=${3:-$(basename "$csv")}
gnuplot <<PLOT
set terminal png size 800,480
set output '$png'
set datafile separator ','
set key autotitle columnhead top right
set title '$title'
set xlabel 'epoch'
set ylabel 'loss'
set grid
plot '$csv' using 1:3 with linespoints title 'training', \
     '' using 1:4 with linespoints title 'validation'
PLOT
echo "wrote $png"
