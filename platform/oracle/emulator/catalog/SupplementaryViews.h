#pragma once

#include <QStringList>

// The dictionary beyond the object catalog: storage and feature views that the Demo
// database has nothing in (materialized views, queues, clusters, partitions, the recycle bin, jobs),
// the scheduler's defaults and the instance's V$ views. Made with the other dictionary views.
namespace SupplementaryViews {

// Catalog tables added after the file format was fixed; created when missing, so older files open.
QStringList tableStatements();
QStringList viewStatements();
// The names of its views and tables that every user reaches without an owner.
QStringList publicNames();

} // namespace SupplementaryViews
