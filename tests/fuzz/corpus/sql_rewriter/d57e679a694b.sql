select id, n, f, d, s, c, t, r from val where id in (1, 2) order by id desc
