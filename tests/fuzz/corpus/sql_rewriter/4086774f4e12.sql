select copy_missing() from dual
