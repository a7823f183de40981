#pragma once

class MemTable;

// Opens the table with the fields of an object's compile errors as GetErrors fills them: ATTRIBUTE,
// LINE, POSITION, TEXT.
void CreateObjectErrorsTable(MemTable &table);
