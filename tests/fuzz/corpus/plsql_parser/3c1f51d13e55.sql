create or replace package pk is v number := pk.f; function f return number; end;
