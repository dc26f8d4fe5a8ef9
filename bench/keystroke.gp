# The cost of one keystroke against the text's length, drawn by bench/run
# from its own figures:
#   gnuplot -e "data='...'; output='...'; notes='...'" keystroke.gp
# where notes, written by report.py, says where a series stops and why, and
# sets the vertical range.
set terminal pngcairo size 900,720 font "sans,10"
set output output
set label 10 "One character typed in the middle of a long text, until the edit box is painted" \
    at screen 0.5, screen 0.97 center font ",12"
set xlabel "characters in the edit box"
set ylabel "time per keystroke"
set logscale xy
set format x "10^{%T}"
set format y "10^{%T} s"
set xrange [800:12500000]
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set tmargin 6
set bmargin 10
set key at screen 0.5, screen 0.105 center top vertical maxrows 3 Left reverse box width -2 samplen 3
if (exists("notes")) load notes
plot data using 1:3 with linespoints lw 2 pt 7 lc rgb "#1f77b4" title "stock line edit, ASCII", \
     data using 1:5 with linespoints lw 2 pt 5 lc rgb "#17becf" title "stock line edit, mixed", \
     data using 1:2 with linespoints lw 2 pt 7 lc rgb "#d62728" title "program's edit box, ASCII", \
     data using 1:4 with linespoints lw 2 pt 5 lc rgb "#ff7f0e" title "program's edit box, mixed", \
     data using 1:6 with linespoints lw 1 dt 2 pt 6 lc rgb "#d62728" title "program's edit box, ASCII, the key before the paint", \
     data using 1:7 with linespoints lw 1 dt 2 pt 4 lc rgb "#ff7f0e" title "program's edit box, mixed, the key before the paint"
