create or replace procedure again is begin null;
