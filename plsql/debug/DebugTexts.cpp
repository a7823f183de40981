#include "plsql/debug/DebugTexts.h"

#include "platform/oracle/statement/OracleSql.h"

namespace {

// Owner and name binds hold any identifier a dictionary may give (128 characters).
constexpr int kNameSize = 128;
// A call stack's listing of a deep stack needs more than a short string.
constexpr int kListingSize = 32767;

DebugParamSpec debugIn(const char *name, OracleType type = OracleType::Integer, int size = 0)
{
    return {QString::fromLatin1(name), type, BindDirection::In, size};
}

DebugParamSpec debugOut(const char *name, OracleType type = OracleType::Integer, int size = 0)
{
    return {QString::fromLatin1(name), type, BindDirection::Out, size};
}

DebugParamSpec debugInOut(const char *name, OracleType type = OracleType::Integer, int size = 0)
{
    return {QString::fromLatin1(name), type, BindDirection::InOut, size};
}

// Long text both ways, read and written whole.
constexpr OracleType kWideMemo = OracleType::Long;

const QString kDebugOn = QStringLiteral(R"sql(begin
  :id := sys.dbms_debug.initialize;
  &up_ver_10
  sys.dbms_debug.debug_on;
end;)sql");

const QString kAttachSession = QStringLiteral(R"sql(declare
  runtime_info sys.dbms_debug.runtime_info;
begin
  sys.dbms_debug.default_timeout := 5;
  runtime_info.program.namespace := null;
  runtime_info.program.name := null;
  runtime_info.program.owner := null;
  runtime_info.program.dblink := null;
  runtime_info.line# := null;
  runtime_info.terminated := null;
  runtime_info.breakpoint := null;
  runtime_info.stackdepth := null;
  runtime_info.interpreterdepth := null;
  runtime_info.reason := null;
  sys.dbms_debug.attach_session(debug_session_id => :debug_session_id);
  :sync_result := sys.dbms_debug.synchronize(run_info => runtime_info,
                                             info_requested => sys.dbms_debug.info_getStackDepth +
                                                               sys.dbms_debug.info_getLineInfo +
                                                               sys.dbms_debug.info_getBreakpoint);
  :program_namespace := runtime_info.program.namespace;
  :program_name := runtime_info.program.name;
  :program_owner := runtime_info.program.owner;
  :program_dblink := runtime_info.program.dblink;
  :line# := runtime_info.line#;
  :terminated := runtime_info.terminated;
  :breakpoint := runtime_info.breakpoint;
  :stackdepth := runtime_info.stackdepth;
  :interpreterdepth := runtime_info.interpreterdepth;
  :reason := runtime_info.reason;
  sys.dbms_debug.default_timeout := 3600;
end;)sql");

const QString kSynchContinue = QStringLiteral(R"sql(declare
  s integer;
  r sys.dbms_debug.runtime_info;
begin
  sys.dbms_debug.default_timeout := 1;
  r.program.namespace := :program_namespace;
  r.program.name := :program_name;
  r.program.owner := :program_owner;
  r.program.dblink := :program_dblink;
  r.line# := :line;
  r.terminated := :terminated;
  r.breakpoint := :breakpoint;
  r.stackdepth := :stackdepth;
  r.interpreterdepth := :interpreterdepth;
  r.reason := :reason;
  if :do_sync = 1 then
    s := sys.dbms_debug.synchronize(run_info => r,
                                    info_requested => sys.dbms_debug.info_getStackDepth +
                                    sys.dbms_debug.info_getLineInfo +
                                    sys.dbms_debug.info_getBreakpoint);
  end if;
  :cont_result := sys.dbms_debug.continue(run_info => r,
                                          breakflags => :breakflags,
                                          info_requested => sys.dbms_debug.info_getStackDepth +
                                                            sys.dbms_debug.info_getLineInfo +
                                                            sys.dbms_debug.info_getBreakpoint);
  :program_namespace := r.program.namespace;
  :program_name := r.program.name;
  :program_owner := r.program.owner;
  :program_dblink := r.program.dblink;
  :line := r.line#;
  :terminated := r.terminated;
  :breakpoint := r.breakpoint;
  :stackdepth := r.stackdepth;
  :interpreterdepth := r.interpreterdepth;
  :reason := r.reason;
  sys.dbms_debug.default_timeout := 3600;
end;)sql");

const QString kAddBreakPoint = QStringLiteral(R"sql(declare
  p sys.dbms_debug.program_info;
begin
  p.namespace := :ns;
  p.owner := :o;
  p.name := :n;
  p.dblink := :d;
  :r := sys.dbms_debug.set_breakpoint(program => p,
                                      line# => :l,
                                      breakpoint# => :b);
end;)sql");

const QString kDelBreakPoint = QStringLiteral(R"sql(begin
  :r := sys.dbms_debug.delete_breakpoint(:b);
end;)sql");

const QString kAllBreakPoints = QStringLiteral(R"sql(declare
  k integer;
  j integer;
  p sys.dbms_debug.breakpoint_info;
  b sys.dbms_debug.breakpoint_table;
begin
  begin
    sys.dbms_debug.show_breakpoints(b);
  exception
    when others then null;
  end;
  :o := '';
  k := b.first;
  j := 0;
  while k is not null loop
    p := b(k);
    :o := :o || p.LibunitType || ';' || p.Owner || ';' || p.name || ';' || p.Line# || ';' || p.Status || chr(10);
    k := b.next(k);
    j := j + 1;
  end loop;
end;)sql");

const QString kGetValues = QStringLiteral(R"sql(declare
  l integer;
  r integer;
  r1 integer;
  k1 integer := 1;
  k2 integer;
  f integer;
  v varchar2(32767);
  fm varchar2(50);
  val varchar2(32767);
  cl clob := '!';
begin
  :rv := '';
  :vl := '';

  loop
    f := 0;

    k2 := instr(:vn, ';', k1);
    v := substr(:vn, k1, k2 - k1);
    k1 := k2 + 1;

    exit when v is null;

    k2 := instr(:vn, ';', k1);
    if k2 = 0 then
      k2 := 32767;
    end if;
    fm := substr(:vn, k1, k2 - k1);
    k1 := k2 + 1;
    loop
      r := sys.dbms_debug.get_value(v, f, val, fm);

      if f = 0 then
        r1 := r;
      end if;

      if (r in (0, 1, 32)) or f = 9 then

        if r != 0 then
          r := r1;
        end if;

        l := Length(val);
        :rv := :rv || r || ';' || l || ';';
        if l > 0 then
           sys.dbms_lob.writeappend(cl, l, val);
        end if;

        exit;
      end if;

      f := f + 1;
    end loop;
  end loop;

  :vl := cl;
end;)sql");

const QString kGetValues2 = QStringLiteral(R"sql(declare
  n integer := 1;
  m integer;
  l integer;
  e integer;
  h sys.dbms_debug.program_info;
  v varchar2(32767);
  f varchar2(50);
  r varchar2(32767);
  cl clob := '!';
begin
  h.owner := :o;
  h.name  := :n;
  h.namespace := :ns;

  :rv := '';
  :vl := '';

  loop
    m := instr(:vn, ';', n);
    v := substr(:vn, n, m - n);
    n := m + 1;

    exit when v is null;

    m := instr(:vn, ';', n);
    if m = 0 then
      m := 32767;
    end if;
    f := substr(:vn, n, m - n);
    n := m + 1;

    e := sys.dbms_debug.get_value(v, h, r, f);
    l := Length(r);
    :rv := :rv || e || ';' || l || ';';
    if l > 0 then
       sys.dbms_lob.writeappend(cl, l, r);
    end if;
  end loop;

  :vl := cl;
end;)sql");

const QString kQueryInTarget = QStringLiteral(R"sql(declare
  r sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll();
  l clob := '!';
  v clob := '!';
  s varchar2(1000);
  n varchar2(20);
begin
  sys.dbms_debug.execute(:sql, -1, 1, r, :errm);
  if r is not null then
    for i in 1 .. r.count loop
      s := r(i);
      if s is null then
        n := '-1;';
      else
        n := length(s) || ';';
        sys.dbms_lob.writeappend(v, length(s), s);
      end if;
      sys.dbms_lob.writeappend(l, length(n), n);
    end loop;
  end if;
  :rl := l;
  :vl := v;
end;)sql");

const QString kGetIndexes = QStringLiteral(R"sql(declare
  t sys.dbms_debug.index_table;
  s varchar2(50);
  l clob;
begin
  sys.dbms_lob.createtemporary(l, true);
  :r:=sys.dbms_debug.get_indexes(:vn,0,null,t);
  if :r = 0 and t is not null then
    for i in 1..t.count loop
      s:=t(i)||';';
      sys.dbms_lob.writeappend(l, length(s), s);
    end loop;
  end if;
  :v:=l;
end;)sql");

const QString kGetIndexes2 = QStringLiteral(R"sql(declare
  i integer;
  t sys.dbms_debug.index_table;
  h sys.dbms_debug.program_info;
  s varchar2(50);
  l clob;
begin
  sys.dbms_lob.createtemporary(l, true);
  h.owner := :o;
  h.name  := :n;
  h.namespace := :ns;

  :r:=sys.dbms_debug.get_indexes(:vn,null,h,t);
  if :r = 0 and t is not null then
    i:=t.first;
    while i is not null loop
      s:=t(i)||';';
      sys.dbms_lob.writeappend(l, length(s), s);
      i:=t.next(i);
    end loop;
  end if;
  :v:=l;
end;)sql");

const QString kSetValue = QStringLiteral(R"sql(declare
  i integer;
  r1 integer;
begin
  i := 0;
  loop
    :r := sys.dbms_debug.set_value(frame# => :fr,
                                   assignment_statement => :ast);
    if i = 0 then
      r1 := :r;
    end if;
    exit when (:r = 0) or i = 9;
    i := i + 1;
    :fr := :fr + 1;
  end loop;
  if :r != 0 then
    :r := r1;
  end if;
end;)sql");

const QString kCallStack = QStringLiteral(R"sql(declare
  k integer;
  j integer;
  p sys.dbms_debug.program_info;
  b sys.dbms_debug.backtrace_table;
begin
  sys.dbms_debug.print_backtrace(listing => :l);
  begin
    sys.dbms_debug.print_backtrace(backtrace => b);
  exception
    when others then b.delete;
  end;
  :o := '';
  k := b.first;
  j := 0;
  while (k is not null) and (j < 100) loop
    p := b(k);
    :o := :o || p.owner || ';' || p.name || chr(10);
    k := b.next(k);
    j := j + 1;
  end loop;
end;)sql");

const QString kDetachSession = QStringLiteral("begin sys.dbms_debug.detach_session; end;");

} // namespace

void DebugStatementText::applyTo(OracleSql &statement) const
{
    statement.setSql(sql);
    for (const DebugParamSpec &spec : params) {
        BindValue &param = statement.paramByName(spec.name);
        param.type = spec.type;
        param.direction = spec.direction;
        param.size = spec.size;
        param.value = QVariant();
    }
}

namespace DebugTexts {

const DebugStatementText &debugOn()
{
    static const DebugStatementText text{kDebugOn, {debugOut("id", OracleType::String, 100)}};
    return text;
}

QString upVer10(int serverMajorVersion)
{
    return serverMajorVersion < 10
        ? QString()
        : QStringLiteral(" sys.dbms_debug.set_timeout_behaviour(sys.dbms_debug.retry_on_timeout);");
}

const DebugStatementText &attachSession()
{
    static const DebugStatementText text{
        kAttachSession,
        {debugIn("debug_session_id", OracleType::String, 100), debugOut("sync_result"), debugOut("program_namespace", OracleType::String),
         debugOut("program_name", OracleType::String), debugOut("program_owner", OracleType::String),
         debugOut("program_dblink", OracleType::String), debugOut("line#"), debugOut("terminated"), debugOut("breakpoint"), debugOut("stackdepth"),
         debugOut("interpreterdepth"), debugOut("reason")}};
    return text;
}

const DebugStatementText &detachSession()
{
    static const DebugStatementText text{kDetachSession, {}};
    return text;
}

const DebugStatementText &synchContinue()
{
    static const DebugStatementText text{
        kSynchContinue,
        {debugInOut("program_namespace"), debugInOut("program_name", OracleType::String, 400),
         debugInOut("program_owner", OracleType::String, 400), debugInOut("program_dblink", OracleType::String, 30), debugInOut("line"),
         debugInOut("terminated"), debugInOut("breakpoint"), debugInOut("stackdepth"), debugInOut("interpreterdepth"), debugInOut("reason"),
         debugInOut("cont_result"), debugInOut("breakflags"), debugIn("do_sync")}};
    return text;
}

const DebugStatementText &addBreakPoint()
{
    static const DebugStatementText text{kAddBreakPoint,
                                         {debugIn("ns"), debugIn("o", OracleType::String, kNameSize), debugIn("n", OracleType::String, kNameSize),
                                          debugIn("d", OracleType::String, 70), debugIn("l"), debugInOut("r"), debugInOut("b")}};
    return text;
}

const DebugStatementText &delBreakPoint()
{
    static const DebugStatementText text{kDelBreakPoint, {debugOut("r"), debugIn("b")}};
    return text;
}

const DebugStatementText &enDisBreakpoint(bool enable)
{
    static const DebugStatementText enableText{QStringLiteral("begin :b := sys.dbms_debug.enable_breakpoint(:b); end;"),
                                               {debugInOut("b")}};
    static const DebugStatementText disableText{QStringLiteral("begin :b := sys.dbms_debug.disable_breakpoint(:b); end;"),
                                                {debugInOut("b")}};
    return enable ? enableText : disableText;
}

const DebugStatementText &allBreakPoints()
{
    static const DebugStatementText text{kAllBreakPoints, {debugOut("o", OracleType::String, 32500)}};
    return text;
}

const DebugStatementText &getValues()
{
    static const DebugStatementText text{kGetValues, {debugIn("vn", kWideMemo), debugOut("rv", kWideMemo), debugOut("vl", OracleType::Clob)}};
    return text;
}

const DebugStatementText &getValues2()
{
    static const DebugStatementText text{kGetValues2,
                                         {debugIn("o", OracleType::String, kNameSize), debugIn("n", OracleType::String, kNameSize), debugIn("ns"),
                                          debugIn("vn", kWideMemo), debugOut("rv", kWideMemo), debugOut("vl", OracleType::Clob)}};
    return text;
}

const DebugStatementText &getIndexes()
{
    static const DebugStatementText text{kGetIndexes,
                                         {debugOut("v", OracleType::Clob), debugOut("r"), debugIn("vn", OracleType::String, 500)}};
    return text;
}

const DebugStatementText &getIndexes2()
{
    static const DebugStatementText text{kGetIndexes2,
                                         {debugIn("o", OracleType::String, kNameSize), debugIn("n", OracleType::String, kNameSize), debugIn("ns"),
                                          debugOut("v", OracleType::Clob), debugOut("r"), debugIn("vn", OracleType::String, 500)}};
    return text;
}

const DebugStatementText &setValue()
{
    static const DebugStatementText text{kSetValue, {debugInOut("r"), debugInOut("fr"), debugIn("ast", OracleType::String, 32767)}};
    return text;
}

const DebugStatementText &callStack()
{
    static const DebugStatementText text{kCallStack,
                                         {debugInOut("l", OracleType::String, kListingSize), debugOut("o", OracleType::String, kListingSize)}};
    return text;
}

const DebugStatementText &executeInTarget()
{
    static const DebugStatementText text{
        QStringLiteral("declare coll sys.dbms_debug_vc2coll; begin sys.dbms_debug.execute(:sql, -1, 0, coll, :errm); end;"),
        {debugIn("sql", OracleType::String, 32767), debugInOut("errm", OracleType::String, 32767)}};
    return text;
}

const DebugStatementText &queryInTarget()
{
    static const DebugStatementText text{kQueryInTarget,
                                         {debugIn("sql", OracleType::String, 32767), debugInOut("errm", OracleType::String, 32767),
                                          debugOut("rl", OracleType::Clob), debugOut("vl", OracleType::Clob)}};
    return text;
}

QString interpretedCode()
{
    return QStringLiteral("alter session set plsql_optimize_level=2 plsql_code_type=interpreted");
}

QString plsqlDebug(bool on)
{
    return on ? QStringLiteral("alter session set plsql_debug=true") : QStringLiteral("alter session set plsql_debug=false");
}

QString debugOffStatement()
{
    return QStringLiteral("begin sys.dbms_debug.debug_off; end;");
}

} // namespace DebugTexts
