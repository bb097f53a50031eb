0! production blocks
14 14 2 R11
9 9 1 r9
10 10 1 0.1 R12
11 11 1 R08
