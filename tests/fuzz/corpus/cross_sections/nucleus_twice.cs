0! a nucleus given twice
6 6 12.5
7 7 2 R1
6 6 99
7 7 4.9e-324 R2
