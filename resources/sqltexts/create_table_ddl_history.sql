create table &owner.ddl_history(
  id number(28),
  object_type varchar2(30),
  owner varchar2(128),
  object_name varchar2(128),
  ddl_type varchar2(30),
  ddl_script clob,
  ddl_date date,
  user_name varchar2(128),
  osuser varchar2(100),
  program varchar2(100),
  comp_name varchar2(256),
  comp_ip varchar2(256)
);

create sequence &trigger_owner.seq_ddl_history;
