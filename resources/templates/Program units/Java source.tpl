create or replace and compile java source named [Name] as
// Created [Date] [Time] by [OSUSER]
public class [Class]
{
  [mouse position]
}
