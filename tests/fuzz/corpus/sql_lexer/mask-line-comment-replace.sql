alter user x identified -- c
by tiger replace "old ""pw"""