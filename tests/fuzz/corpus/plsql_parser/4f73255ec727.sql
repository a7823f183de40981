create procedure again is begin null;
