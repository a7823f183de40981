#pragma once

class EmulatorDatabase;

// DBMS_METADATA: GET_DDL, GET_DEPENDENT_DDL and GET_XML written from the catalogue (CatalogDdl), and
// the session transform parameters SQLTERMINATOR and EMIT_SCHEMA (others are accepted and change
// nothing here).
void registerMetadataPackage(EmulatorDatabase &database);
