#include "platform/oracle/emulator/packages/MetadataPackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/CatalogDdl.h"
#include "platform/oracle/emulator/packages/SecurityObjectDdl.h"

namespace {

const QString kTerminator = QStringLiteral("DBMS_METADATA.SQLTERMINATOR");
const QString kEmitSchema = QStringLiteral("DBMS_METADATA.EMIT_SCHEMA");

CatalogDdl ddlFor(const RoutineContext &c)
{
    const QVariantMap &state = c.session().packageState();
    CatalogDdl::Options options;
    options.sqlTerminator = state.value(kTerminator, false).toBool();
    options.emitSchema = state.value(kEmitSchema, true).toBool();
    return CatalogDdl(c.session().database().handle(), options);
}

SecurityObjectDdl securityDdlFor(const RoutineContext &c)
{
    const EmulatorSession &session = c.session();
    return SecurityObjectDdl(session.database().handle(),
                             {session.user(), session.database().holdsRole(session.user(), QStringLiteral("DBA"))},
                             c.session().packageState().value(kTerminator, false).toBool());
}

// A name as the caller passed it (case kept: DBMS_METADATA takes names as stored); the schema
// defaults to the current one.
QualifiedName objectName(const RoutineContext &c, int nameIndex, int schemaIndex)
{
    const QVariant schema = c.argument(schemaIndex);
    return {schema.isNull() ? c.session().schema() : schema.toString(), c.argument(nameIndex).toString()};
}

} // namespace

void registerMetadataPackage(EmulatorDatabase &database)
{
    const QString objectType = QStringLiteral("OBJECT_TYPE");
    database.registerRoutine(QStringLiteral("DBMS_METADATA.GET_DDL"),
                             emulatedFunction({objectType, QStringLiteral("NAME"), QStringLiteral("SCHEMA"), QStringLiteral("VERSION"),
                                       QStringLiteral("MODEL"), QStringLiteral("TRANSFORM")},
                                      [](RoutineContext &c) -> QVariant {
                                          const QString type = c.argument(0).toString();
                                          const QualifiedName name = objectName(c, 1, 2);
                                          if (SecurityObjectDdl::serves(type))
                                              return securityDdlFor(c).objectDdl(type, name.name, name.owner);
                                          return ddlFor(c).objectDdl(type, name);
                                      }));
    database.registerRoutine(QStringLiteral("DBMS_METADATA.GET_GRANTED_DDL"),
                             emulatedFunction({objectType, QStringLiteral("GRANTEE"), QStringLiteral("VERSION"), QStringLiteral("MODEL"),
                                               QStringLiteral("TRANSFORM"), QStringLiteral("OBJECT_COUNT")},
                                              [](RoutineContext &c) -> QVariant {
                                                  const QVariant grantee = c.argument(1);
                                                  return securityDdlFor(c).grantedDdl(c.argument(0).toString(),
                                                                                      grantee.isNull() ? c.session().user() : grantee.toString());
                                              }));
    database.registerRoutine(QStringLiteral("DBMS_METADATA.GET_DEPENDENT_DDL"),
                             emulatedFunction({objectType, QStringLiteral("BASE_OBJECT_NAME"), QStringLiteral("BASE_OBJECT_SCHEMA"),
                                       QStringLiteral("VERSION"), QStringLiteral("MODEL"), QStringLiteral("TRANSFORM"),
                                       QStringLiteral("OBJECT_COUNT")},
                                      [](RoutineContext &c) -> QVariant {
                                          return ddlFor(c).dependentDdl(c.argument(0).toString(), objectName(c, 1, 2));
                                      }));
    database.registerRoutine(QStringLiteral("DBMS_METADATA.GET_XML"),
                             emulatedFunction({objectType, QStringLiteral("NAME"), QStringLiteral("SCHEMA"), QStringLiteral("VERSION"),
                                       QStringLiteral("MODEL"), QStringLiteral("TRANSFORM")},
                                      [](RoutineContext &c) -> QVariant {
                                          return ddlFor(c).objectXml(c.argument(0).toString(), objectName(c, 1, 2));
                                      }));
    database.registerRoutine(QStringLiteral("DBMS_METADATA.SESSION_TRANSFORM"), emulatedFunction({}, [](RoutineContext &) { return QVariant(-1); }));
    database.registerRoutine(QStringLiteral("DBMS_METADATA.SET_TRANSFORM_PARAM"),
                             {{QStringLiteral("TRANSFORM_HANDLE"), QStringLiteral("NAME"), QStringLiteral("VALUE"), QStringLiteral("OBJECT_TYPE")},
                              {false, false, false, false},
                              false,
                              [](RoutineContext &c) {
                                  const QString name = c.argument(1).toString().toUpper();
                                  QVariantMap &state = c.session().packageState();
                                  if (name == u"DEFAULT") {
                                      state.remove(kTerminator);
                                      state.remove(kEmitSchema);
                                  } else if (name == u"SQLTERMINATOR" || name == u"EMIT_SCHEMA") {
                                      const QVariant value = c.argument(2);
                                      const bool on = value.toString().compare(u"TRUE", Qt::CaseInsensitive) == 0 || value.toInt() != 0;
                                      state.insert(QStringLiteral("DBMS_METADATA.") + name, on);
                                  }
                                  return QVariant();
                              }});
}
