# The cost of one keystroke against the text's length, drawn by bench/run
# from its own figures: gnuplot -e "data='...'; output='...'" keystroke.gp
set terminal pngcairo size 900,560 font "sans,10"
set output output
set title "One typed character in the middle of a long text"
set xlabel "characters in the edit box"
set ylabel "time per keystroke"
set logscale xy
set format x "10^{%T}"
set format y "10^{%T} s"
set xrange [800:1250000]
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
plot data using 1:3 with linespoints lw 2 pt 7 lc rgb "#1f77b4" title "stock line edit: Qt's processing, ASCII", \
     data using 1:5 with linespoints lw 2 pt 5 lc rgb "#17becf" title "stock line edit: Qt's processing, mixed text", \
     data using 1:2 with linespoints lw 2 pt 7 lc rgb "#d62728" title "program's own work (count and rules), ASCII", \
     data using 1:4 with linespoints lw 2 pt 5 lc rgb "#ff7f0e" title "program's own work (count and rules), mixed text"
