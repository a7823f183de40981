alter table dept disable primary key cascade
