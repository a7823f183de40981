update emp set ename = :name where rowid = :rid
