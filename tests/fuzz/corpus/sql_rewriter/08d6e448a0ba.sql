select * from doc
