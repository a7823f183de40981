#pragma once

class MemTable;

// Gives the code-assistant cache tables their fields and opens them empty. Names hold up to 128
// characters plus quotes, signature lines are kept whole: the tables never reach a file.
//   index (MT_Cache_Spr): ID, WordForSearch, UserName, ObjName, ProcName, FieldCode, DateTimeRefresh,
//                         ExistRecords, OnlyDescription
//   rows (MT_Cache_Data, MT_Cache_SimpleQuery): Name, Type, Comment, ImgInd, ID_Cache_Spr
void CreateCodeAssistCacheTables(MemTable &index, MemTable &rows, MemTable &simpleQueryRows);
