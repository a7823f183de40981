delete from small
