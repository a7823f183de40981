#pragma once

#include <QString>

// The server's own description of an object through DBMS_METADATA. AType is the type as text in any case
// with blanks between words (the browser's kinds of scheduler objects, queues and DBMS_JOB jobs go by
// DBMS_METADATA's names for them); owner and name go to the server as they are. A failure shows
// "Error sys.dbms_metadata.get_ddl for " (get_xml) with the object and the server's message and ends the
// action.

// The DDL with the dependent comments, indexes, constraints and object grants.
QString Get_DBMS_Metadata_DDL(const QString &AType, const QString &AOwner, const QString &AName);
QString Get_DBMS_Metadata_XML(const QString &AType, const QString &AOwner, const QString &AName);
