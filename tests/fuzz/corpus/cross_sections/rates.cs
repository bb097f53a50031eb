0! Rates (pps) estimated by WAVO++ itself, not by a facility.
! EPAX 2.15 fragmentation of the best beam at 200 MeV/u on 1 g/cm2 Be, times the survival of a 1 us flight.
! Z N rate(pps)
3 3 7.112651e+11
3 4 4.634317e+11
3 5 1.443288e+11
3 6 2.798504e+10
3 8 3.777199e+08
4 3 3.411534e+11
4 5 6.008350e+11
4 6 2.166830e+11
4 7 4.964456e+10
4 8 8.087001e+09
4 10 1.029857e+08
5 3 6.059960e+10
5 5 8.256879e+11
5 6 7.922872e+11
5 7 3.427258e+11
5 8 9.573399e+10
5 9 1.949886e+10
