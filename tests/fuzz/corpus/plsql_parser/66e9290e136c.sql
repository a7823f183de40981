create or replace package pay as
  function net(p_gross in number, p_rate number default 0.2) return number;
  procedure book(p_empno in emp.empno%type, p_done out varchar2);
end pay;
