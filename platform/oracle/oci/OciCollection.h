#pragma once

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/oci/OciSession.h"

// The elements of a fetched collection instance (a VARRAY or nested table in the object cache) as
// rows of one COLUMN_VALUE column, as the in-process driver gives a collection of scalars. The
// element type comes from the collection's type descriptor; elements of an object type are not
// read here and come as NULL.
NestedRows readCollection(OciSession &session, const oci::OCIType *collectionType, const oci::OCIColl *collection);
