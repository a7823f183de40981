alter table emp enable all triggers
