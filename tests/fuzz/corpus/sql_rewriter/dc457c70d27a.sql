select * from nosuch pivot (sum(amount) for product in ('a'))
