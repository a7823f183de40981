#pragma once

class EmulatorDatabase;

// UTL_RAW as scripts use it to move text through RAW: CAST_TO_RAW, CAST_TO_VARCHAR2 (the text's
// UTF-8 bytes), LENGTH, SUBSTR and CONCAT. A text given for a RAW is read as hexadecimal, as Oracle
// converts it implicitly.
void registerRawPackage(EmulatorDatabase &database);
