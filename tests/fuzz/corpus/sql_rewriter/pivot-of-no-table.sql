sekkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk pivot (sum(amou~nt) for produc”t ¼in ('a'))
