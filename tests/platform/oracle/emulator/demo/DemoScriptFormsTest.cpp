#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/demo/DemoDatabase.h"

#include <vector>

namespace {

// A form that real scripts write: its statements run in order on a fresh Demo database, then a
// query whose rows (cells joined by ",", rows by "|") are expected.
struct ScriptForm
{
    const char *what;
    std::vector<const char *> script;
    const char *query;
    const char *rows;
};

void PrintTo(const ScriptForm &form, std::ostream *out)
{
    *out << form.what;
}

class DemoScriptFormsTest : public EmulatorFixture, public ::testing::WithParamInterface<ScriptForm>
{
protected:
    void SetUp() override
    {
        database = DemoDatabase::createInMemory(QStringLiteral("demo"));
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
        connection = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    }
};

TEST_P(DemoScriptFormsTest, RunsAndGivesItsRows)
{
    const ScriptForm &form = GetParam();
    for (const char *statement : form.script) {
        SCOPED_TRACE(statement);
        try {
            exec(QString::fromUtf8(statement));
        } catch (const OracleError &error) {
            FAIL() << error.message().toStdString();
        }
    }
    try {
        EXPECT_EQ(joinedRows(QString::fromUtf8(form.query), u',', u'|'), QString::fromUtf8(form.rows));
    } catch (const OracleError &error) {
        FAIL() << error.message().toStdString();
    }
}

const ScriptForm forms[] = {
    {"StacksInSql",
     {"create table error_log (call_stack varchar2(4000), error_stack varchar2(4000), backtrace varchar2(4000))",
      "create procedure failing is begin raise_application_error(-20001, 'boom'); "
      "exception when others then insert into error_log values (dbms_utility.format_call_stack, "
      "dbms_utility.format_error_stack, dbms_utility.format_error_backtrace); end;",
      "begin failing; end;"},
     "select case when call_stack like '%procedure DEMO.FAILING%anonymous block%' then 'call stack' end, error_stack, "
     "case when backtrace like '%\"DEMO.FAILING\", line 1%' then 'backtrace' end, "
     "substr(dbms_utility.format_call_stack, 1, 29), nvl(dbms_utility.format_error_stack, 'none') from error_log",
     "call stack,ORA-20001: boom\n,backtrace,----- PL/SQL Call Stack -----,none"},
    {"TriggerPredicatesInACalledProcedure",
     {"create table events (event varchar2(10))",
      "create table watched (n number)",
      "create procedure show_trigger_event is begin "
      "if inserting then insert into events values ('INSERT'); "
      "elsif updating('N') then insert into events values ('UPDATE N'); "
      "elsif deleting then insert into events values ('DELETE'); "
      "else insert into events values ('NONE'); end if; end;",
      "create trigger watched_trg after insert or update or delete on watched for each row begin show_trigger_event; end;",
      "insert into watched values (1)", "update watched set n = 2", "delete from watched", "begin show_trigger_event; end;"},
     "select event from events order by rowid",
     "INSERT|UPDATE N|DELETE|NONE"},
    {"ViewsOverTheDictionary",
     {"create table gadgets (id number)",
      "create view my_tabs as select table_name from user_tables",
      "create view my_gadget_tabs as select t.table_name, d.dummy from my_tabs t, dual d where t.table_name like 'GADGET%'",
      "create table found (name varchar2(128))",
      "begin for r in (select table_name from my_gadget_tabs) loop insert into found values (r.table_name); end loop; end;"},
     "select (select count(*) from my_tabs where table_name = 'GADGETS'), g.table_name, g.dummy, f.name, "
     "(select status from user_objects where object_name = 'MY_GADGET_TABS') from my_gadget_tabs g, found f",
     "1,GADGETS,X,GADGETS,VALID"},
    {"ViewOverTheDictionaryFollowsItsTable",
     {"create table gadgets (id number)",
      "create view gadget_tabs as select g.id, t.table_name from gadgets g, user_tables t where t.table_name = 'GADGETS'",
      "drop table gadgets", "create table gadgets (id number)", "insert into gadgets values (7)"},
     "select g.id, g.table_name, o.status from gadget_tabs g, user_objects o where o.object_name = 'GADGET_TABS'",
     "7,GADGETS,VALID"},
    {"MergeUsingAUnionInAConditionalBranch",
     {"create table prefs (pref_name varchar2(30), pref_value varchar2(30))",
      "insert into prefs values ('LEVEL', 'INFO')",
      "begin\n$if dbms_db_version.version >= 10 $then\n"
      "merge into prefs p using (select 'LEVEL' pref_name, 'DEBUG' pref_value from dual union "
      "select 'PURGE_AFTER_DAYS' pref_name, '7' pref_value from dual) d on (p.pref_name = d.pref_name) "
      "when matched then update set p.pref_value = d.pref_value "
      "when not matched then insert (p.pref_name, p.pref_value) values (d.pref_name, d.pref_value);\n"
      "$else\nnull;\n$end\nend;"},
     "select pref_name, pref_value from prefs order by 1",
     "LEVEL,DEBUG|PURGE_AFTER_DAYS,7"},
    {"ViewOverAJsonColumnWithNestedPath",
     {"create table products (product_id number, product_name varchar2(30), product_details blob check (product_details is json))",
      "insert into products values (1, 'Shirt', utl_raw.cast_to_raw('{\"reviews\":[{\"rating\":8,\"review\":\"Good\"},"
      "{\"rating\":4,\"review\":\"Fair\"}]}'))",
      "insert into products values (2, 'Hat', utl_raw.cast_to_raw('{\"reviews\":[]}'))",
      "create or replace view product_reviews as select p.product_name, r.rating, "
      "round(avg(r.rating) over (partition by product_name), 2) avg_rating, r.review "
      "from products p, json_table(p.product_details, '$' columns (nested path '$.reviews[*]' columns ("
      "rating integer path '$.rating', review varchar2(4000) path '$.review'))) r"},
     "select product_name, rating, avg_rating, review from product_reviews order by 1, 2",
     "Hat,,,|Shirt,4,6,Fair|Shirt,8,6,Good"},
    {"ForallOverAnArgumentGivenAsAConstructor",
     {"create table numbers (n number)",
      "create package bulk_load is type number_table is table of number; procedure add(p_numbers number_table); end;",
      "create package body bulk_load is procedure add(p_numbers number_table) is begin "
      "forall i in indices of p_numbers insert into numbers values (p_numbers(i)); "
      "forall i in values of p_numbers insert into numbers values (-i); end; end;",
      "begin bulk_load.add(bulk_load.number_table(7, 8)); end;"},
     "select n from numbers order by n",
     "-8|-7|7|8"},
    {"ForallOverASchemaLevelCollectionGivenAsAConstructor",
     {"create type id_list as table of number", "create table ids (n number)",
      "create procedure add_ids(p_ids id_list) is begin forall i in indices of p_ids insert into ids values (p_ids(i)); end;",
      "begin add_ids(id_list(3, 4)); end;",
      "declare extra sys.odcinumberlist := sys.odcinumberlist(5, 6); begin "
      "forall i in 1 .. extra.count insert into ids values (extra(i)); end;"},
     "select n from ids order by n",
     "3|4|5|6"},
    {"DynamicUpdateOfANamedColumnThroughAnAlias",
     {"create table settings (id number, name varchar2(30), \"Value\" varchar2(30))",
      "insert into settings values (1, 'a', 'x')",
      "create procedure set_setting(p_column varchar2, p_value varchar2) is begin "
      "execute immediate 'update settings s set s.' || p_column || ' = :p_value where s.id = :id' using p_value, 1; end;",
      "begin set_setting('NAME', 'b'); set_setting('\"Value\"', 'y'); end;"},
     "select name, \"Value\" from settings",
     "b,y"},
    {"CursorExpressionFetchedInPlsql",
     {"create table teams (id number, name varchar2(10))",
      "create table members (team_id number, name varchar2(10))",
      "insert into teams values (1, 'Red')", "insert into teams values (2, 'Blue')",
      "insert into members values (1, 'Ann')", "insert into members values (1, 'Bob')", "insert into members values (2, 'Cy')",
      "create table roster (line varchar2(30))",
      "declare teams_cursor sys_refcursor; members_cursor sys_refcursor; team varchar2(10); member varchar2(10); begin "
      "open teams_cursor for select t.name, cursor(select m.name from members m where m.team_id = t.id order by m.name) "
      "from teams t order by t.id; "
      "loop fetch teams_cursor into team, members_cursor; exit when teams_cursor%notfound; "
      "loop fetch members_cursor into member; exit when members_cursor%notfound; "
      "insert into roster values (team || ':' || member); end loop; end loop; close teams_cursor; end;"},
     "select line from roster order by rowid",
     "Red:Ann|Red:Bob|Blue:Cy"},
    {"CursorExpressionFetchedThroughARecordAndSelectInto",
     {"create table fetched (line varchar2(30))",
      "declare cursor c is select dummy, cursor(select level l from dual connect by level <= 2) levels from dual; r c%rowtype; n number; "
      "begin open c; fetch c into r; loop fetch r.levels into n; exit when r.levels%notfound; insert into fetched values ('level ' || n); "
      "end loop; close c; end;",
      "declare inner_cursor sys_refcursor; v varchar2(10); begin select cursor(select 'inner' from dual) into inner_cursor from dual; "
      "fetch inner_cursor into v; insert into fetched values (v); end;"},
     "select line from fetched order by rowid",
     "level 1|level 2|inner"},
    {"CompilingRecordsNamesThatAreNotThere",
     {"create procedure calls_nothing is\nbegin\n  null;\n  nonexistent_proc;\nend;",
      "create procedure reads_nothing is\n  n number;\nbegin\n  select count(*) into n\n  from no_such_table;\nend;",
      "create procedure calls_what_is_there is begin dbms_output.put_line('x'); utl_file.fclose_all; print_department(10); "
      "for r in (select * from jobs) loop null; end loop; end;"},
     "select name, line, position, text from user_errors where name in ('CALLS_NOTHING', 'READS_NOTHING', 'CALLS_WHAT_IS_THERE') "
     "order by name, sequence",
     "CALLS_NOTHING,4,3,PL/SQL: Statement ignored|CALLS_NOTHING,4,3,PLS-00201: identifier 'NONEXISTENT_PROC' must be declared|"
     "READS_NOTHING,4,3,PL/SQL: SQL Statement ignored|READS_NOTHING,5,8,PL/SQL: ORA-00942: table or view does not exist"},
    {"RownumBeforeAnalyticFunctionsOnTheDemoSchema",
     {},
     "select employee_id, count(*) over () cnt, sum(salary) over () - sum(salary) over () total from employees where rownum <= 3",
     "1,3,0|2,3,0|3,3,0"},
    {"AUnitNamingATableMadeLaterRunsOnceItIsThere",
     {"create procedure count_later(n out number) is begin select count(*) into n from later_rows; end;",
      "create table later_rows (n number)", "insert into later_rows values (1)",
      "create table counted (n number)",
      "declare found number; begin count_later(found); insert into counted values (found); end;"},
     "select c.n, o.status from counted c, user_objects o where o.object_name = 'COUNT_LATER'",
     "1,VALID"},
    {"DefaultsKeptAsTyped",
     {"create table stamped (id number, made date default sysdate, made_by varchar2(30) default user, at timestamp default SysTimestamp)"},
     "select column_name, data_default from user_tab_columns where table_name = 'STAMPED' and data_default is not null order by column_id",
     "MADE,sysdate|MADE_BY,user|AT,SysTimestamp"},
    {"ViewColumnsKeepTheNullabilityOracleDerives",
     {"create table parts (id number not null, name varchar2(10) not null, note varchar2(10))",
      "create view part_names as select id, name, note, id + 1 next_id, upper(name) upper_name from parts",
      "create view part_pairs as select a.id, b.name from parts a left join parts b on b.id = a.id + 1",
      "create view part_sets as select id from parts union all select id from parts",
      "create view part_names_again as select p.id, p.note from part_names p"},
     "select table_name, listagg(column_name || ':' || nullable, ' ') within group (order by column_id) from user_tab_columns "
     "where table_name like 'PART%' group by table_name order by 1",
     "PARTS,ID:N NAME:N NOTE:Y|PART_NAMES,ID:N NAME:N NOTE:Y NEXT_ID:Y UPPER_NAME:Y|PART_NAMES_AGAIN,ID:N NOTE:Y|PART_PAIRS,ID:Y NAME:Y|PART_SETS,ID:Y"},
    {"SchedulerWindowOfAnIntervalDuration",
     {"begin dbms_scheduler.create_window(window_name => 'NIGHT', resource_plan => null, start_date => systimestamp, "
      "repeat_interval => 'FREQ=DAILY;BYHOUR=22', duration => interval '1' hour); end;",
      "begin dbms_scheduler.create_window(window_name => 'WEEKEND', resource_plan => null, start_date => systimestamp, "
      "repeat_interval => 'FREQ=WEEKLY', duration => interval '2 12:30:15.5' day to second); end;",
      "create table spans (span varchar2(30))",
      "declare v_span interval year to month := interval '14' month; back interval day to second := interval '-90' minute; "
      "begin insert into spans values (v_span); insert into spans values (back); end;"},
     "select (select listagg(window_name || ' ' || duration, '|') within group (order by window_name) from all_scheduler_windows where window_name in ('NIGHT', 'WEEKEND')), "
     "listagg(span, '|') within group (order by span) from spans",
     "NIGHT +00 01:00:00.000000|WEEKEND +02 12:30:15.500000,+01-02|-00 01:30:00.000000"},
    {"BooleanArgumentsAsTheDictionaryNamesThem",
     {"create function negated(p_flag boolean, p_count pls_integer) return boolean is begin return not p_flag; end;"},
     "select nvl(argument_name, '(result)'), data_type from user_arguments where object_name = 'NEGATED' order by position",
     "(result),PL/SQL BOOLEAN|P_FLAG,PL/SQL BOOLEAN|P_COUNT,NUMBER"},
    {"AUnitWithoutAStatementIsRefused",
     {"create procedure does_nothing is\nbegin\nend does_nothing;",
      "create procedure handles_nothing is\nbegin\n  null;\nexception\n  when others then\nend;"},
     "select o.object_name, o.status, e.line, e.position, substr(e.text, 1, 39) from user_objects o, user_errors e "
     "where e.name = o.object_name and o.object_name in ('DOES_NOTHING', 'HANDLES_NOTHING') order by 1",
     "DOES_NOTHING,INVALID,3,1,PLS-00103: Encountered the symbol \"end\"|HANDLES_NOTHING,INVALID,6,1,PLS-00103: Encountered the symbol \"end\""},
    {"ObjectTypeColumnsInARelationalTable",
     {"create type food_ot as object (name varchar2(100), food_group varchar2(50), grown_in varchar2(100))",
      "create table meals (served_on date, appetizer food_ot, main_course food_ot)",
      "insert into meals values (date '2024-01-02', food_ot('Shrimp cocktail', 'PROTEIN', 'Ocean'), "
      "food_ot('Stir fry', 'VEGETABLE', 'Farm'))",
      "insert into meals (served_on, appetizer) values (date '2024-01-03', new demo.food_ot('Salad', 'VEGETABLE', null))",
      "update meals m set m.main_course = food_ot('Soup', upper('vegetable'), 'Garden') where m.main_course is null",
      "create table picked (name varchar2(100))",
      "begin for r in (select m.appetizer.name n from meals m where m.main_course.grown_in = 'Garden') loop "
      "insert into picked values (r.n); end loop; end;"},
     "select to_char(m.served_on, 'DD'), m.appetizer.name, m.main_course.food_group, nvl(m.appetizer.grown_in, '-'), p.name "
     "from meals m, picked p order by 1",
     "02,Shrimp cocktail,VEGETABLE,Ocean,Salad|03,Salad,VEGETABLE,-,Salad"},
    {"PipelinedFunctionsReadAsTables",
     {"create type t_row as object (id number, name varchar2(10), born date)", "create type t_tab as table of t_row",
      "create function gen(n number) return t_tab pipelined is begin "
      "for i in 1 .. n loop pipe row (t_row(i, 'n' || i, date '2024-01-01' + i)); end loop; return; end;",
      "create package pk is type rec is record (a number, b varchar2(20)); type recs is table of rec; type nums is table of number; "
      "function rows_of(n number) return recs pipelined; function numbers(n number) return nums pipelined; end;",
      "create package body pk is function rows_of(n number) return recs pipelined is r rec; begin "
      "for i in 1 .. n loop r.a := i; r.b := 'b' || i; pipe row (r); end loop; return; end; "
      "function numbers(n number) return nums pipelined is begin for i in 1 .. n loop pipe row (i * 10); end loop; end; end;",
      "create view gen_view as select id, name from table(gen(2))",
      "create table seen (n number)",
      "begin for r in (select * from table(gen(2))) loop insert into seen values (r.id); end loop; end;"},
     "select g.id, g.name, to_char(g.born, 'YYYY-MM-DD'), p.b, (select sum(column_value) from table(pk.numbers(g.id))), "
     "(select count(*) from gen_view), (select sum(n) from seen), (select count(*) from table(gen(0))), "
     "(select listagg(column_value, ' ') within group (order by column_value) from table(sys.odcivarchar2list('x', 'y'))), "
     "(select sum(column_value) from table(cast(pk.numbers(2) as pk.nums))) "
     "from table(gen(3)) g, table(demo.pk.rows_of(3)) p where p.a = g.id order by g.id",
     "1,n1,2024-01-02,b1,10,2,3,0,x y,30|2,n2,2024-01-03,b2,30,2,3,0,x y,30|3,n3,2024-01-04,b3,60,2,3,0,x y,30"},
    {"CollectionAndObjectVariablesInPlsqlSql",
     {"create type t_row as object (id number, name varchar2(10))", "create type t_tab as table of t_row",
      "create table picked (line varchar2(40))", "create table meals (id number, dish t_row)",
      "declare ids sys.odcinumberlist := sys.odcinumberlist(3, 1, 2); dishes t_tab := t_tab(t_row(1, 'a'), t_row(2, 'b')); n number; begin "
      "select sum(column_value) into n from table(ids); insert into picked values ('sum ' || n); "
      "for r in (select t.id, t.name from table(dishes) t where t.id > 1) loop insert into picked values (r.id || r.name); end loop; "
      "select count(*) into n from dual where 2 in (select column_value from table(ids)); insert into picked values ('in ' || n); "
      "insert into meals values (1, t_row(5, 'soup')); insert into meals values (2, dishes(1)); end;"},
     "select p.line, (select listagg(m.dish.name, ' ') within group (order by m.id) from meals m) from picked p order by p.rowid",
     "sum 6,soup a|2b,soup a|in 1,soup a"},
    {"CursorExpressionAsATableFunctionArgument",
     {"create table t (id number, name varchar2(10))", "insert into t values (1, 'one')", "insert into t values (2, 'two')",
      "create package pp is type rc is ref cursor return t%rowtype; type names is table of varchar2(30); "
      "function upper_names(c sys_refcursor) return names pipelined; function strong(c rc) return names pipelined; end;",
      "create package body pp is function upper_names(c sys_refcursor) return names pipelined is i number; n varchar2(10); begin "
      "loop fetch c into i, n; exit when c%notfound; pipe row (upper(n)); end loop; close c; return; end; "
      "function strong(c rc) return names pipelined is type rows_t is table of t%rowtype; rs rows_t; begin "
      "fetch c bulk collect into rs; for i in 1 .. rs.count loop pipe row (rs(i).id || ':' || rs(i).name); end loop; return; end; end;"},
     "select column_value from table(pp.upper_names(cursor(select * from t order by id))) "
     "union all select column_value from table(pp.strong(cursor(select id, name from t where id > 1)))",
     "ONE|TWO|2:two"},
    {"PipelinedFunctionStopsWhenItsReaderHasItsRows",
     {"create type nums as table of number", "create table stops (n number)", "create table seen (n number)",
      "create function forever return nums pipelined is piped number := 0; begin loop piped := piped + 1; pipe row (piped); end loop; "
      "exception when no_data_needed then insert into stops values (piped); raise; end;",
      "begin for r in (select column_value from table(forever) where rownum <= 3) loop insert into seen values (r.column_value); end loop; "
      "for r in (select * from table(forever()) f fetch first 2 rows only) loop insert into seen values (r.column_value); end loop; end;"},
     "select n, (select count(*) from stops) from seen order by rowid",
     "1,2|2,2|3,2|1,2|2,2"},
    {"PipeRowOnlyInAPipelinedFunction",
     {"create type nums as table of number",
      "create procedure pipes is\nbegin\n  pipe row (1);\nend;",
      "create function returns_value return nums pipelined is\nbegin\n  pipe row (1);\n  return nums(1);\nend;",
      "create function returns_number return number pipelined is begin return; end;"},
     "select name, line, position, text from user_errors where name in ('PIPES', 'RETURNS_VALUE', 'RETURNS_NUMBER') order by name, sequence",
     "PIPES,3,3,PLS-00629: PIPE statement cannot be used in non-pipelined functions|"
     "RETURNS_NUMBER,1,39,PLS-00630: pipelined functions must have a supported collection return type|"
     "RETURNS_VALUE,4,3,PLS-00633: RETURN statement in a pipelined function cannot contain an expression"},
    {"ObjectTypeMethodsInSqlAndPlsql",
     {"create type food_ot as object (name varchar2(30), price number, member function price_with_tax return number, "
      "member procedure discount(p_percent number), static function make(p_name varchar2) return food_ot, "
      "constructor function food_ot(name varchar2) return self as result)",
      "create type body food_ot as\n"
      "  member function price_with_tax return number is begin return round(price * 1.1, 2); end;\n"
      "  member procedure discount(p_percent number) is begin self.price := price * (100 - p_percent) / 100; end;\n"
      "  static function make(p_name varchar2) return food_ot is begin return food_ot(p_name, 10); end;\n"
      "  constructor function food_ot(name varchar2) return self as result is begin self.name := name; price := 5; return; end;\n"
      "end;",
      "create table meals (id number, appetizer food_ot)",
      "insert into meals values (1, food_ot('Soup', 20))",
      "insert into meals values (2, food_ot('Cake'))",
      "insert into meals values (3, food_ot.make('Pie'))",
      "insert into meals values (4, null)",
      "declare v food_ot; begin select appetizer into v from meals where id = 1; v.discount(50); "
      "insert into meals values (5, food_ot(v.name || ' half', v.price_with_tax())); end;"},
     "select m.id, m.appetizer.name, m.appetizer.price_with_tax() from meals m where nvl(m.appetizer.price_with_tax(), 0) < 20 order by 1",
     "2,Cake,5.5|3,Pie,11|4,,|5,Soup half,12.1"},
    {"ObjectTypeMethodOfANullObject",
     {"create type food_ot as object (name varchar2(30), member function label return varchar2)",
      "create type body food_ot as member function label return varchar2 is begin return 'Dish ' || name; end; end;",
      "create table outcomes (what varchar2(200))",
      "declare v food_ot; c number; begin insert into outcomes values (v.label()); exception when self_is_null then "
      "c := sqlcode; insert into outcomes values ('self is null ' || c); end;",
      "declare v food_ot; begin v.name := 'x'; exception when access_into_null then insert into outcomes values ('access into null'); end;"},
     "select what from outcomes order by 1",
     "access into null|self is null -30625"},
    {"NestedTableAndVarrayColumns",
     {"create type num_tab as table of number",
      "create type num_arr as varray(5) of number",
      "create table t (id number, vals num_tab, arr num_arr) nested table vals store as t_vals",
      "insert into t values (1, num_tab(1, 2, 3), num_arr(7, 8))",
      "insert into t values (2, num_tab(), null)",
      "update t set vals = num_tab(4, 5) where id = 2",
      "create table seen (what varchar2(100))",
      "insert into seen select 'store ' || table_name || ' of ' || parent_table_name || '.' || parent_table_column || ' ' "
      "|| table_type_name from user_nested_tables",
      "insert into seen select 'column ' || column_name || ' ' || data_type from user_tab_columns where table_name = 'T' and column_id > 1",
      "insert into seen select 'element ' || t.id || ' ' || v.column_value from t, table(t.vals) v",
      "insert into seen select 'varray ' || t.id || ' ' || column_value from t, table(t.arr)",
      "drop table t",
      "insert into seen select 'left ' || count(*) from user_nested_tables"},
     "select what from seen order by 1",
     "column ARR NUM_ARR|column VALS NUM_TAB|element 1 1|element 1 2|element 1 3|element 2 4|element 2 5|left 0|"
     "store T_VALS of T.VALS NUM_TAB|varray 1 7|varray 1 8"},
    {"MapAndOrderMethodsCompareObjects",
     {"create type food_ot as object (name varchar2(30), price number, map member function price_map return number)",
      "create type body food_ot as map member function price_map return number is begin return price; end; end;",
      "create type ranked_ot as object (name varchar2(30), rank number, order member function compare(other ranked_ot) return integer)",
      "create type body ranked_ot as order member function compare(other ranked_ot) return integer is "
      "begin return sign(rank - other.rank); end; end;",
      "create table meals (id number, main food_ot)",
      "insert into meals values (1, food_ot('Steak', 30))",
      "insert into meals values (2, food_ot('Fish', 20))",
      "insert into meals values (3, food_ot('Soup', 25))",
      "create table outcomes (what varchar2(100))",
      "insert into outcomes select 'by map ' || listagg(m.id, ',') within group (order by m.main desc) from meals m",
      "declare a food_ot := food_ot('a', 10); b food_ot := food_ot('b', 5); x ranked_ot := ranked_ot('x', 1); "
      "y ranked_ot := ranked_ot('y', 2); begin "
      "if a > b then insert into outcomes values ('a > b'); end if; "
      "if a = food_ot('c', 10) then insert into outcomes values ('a = c'); end if; "
      "if x < y then insert into outcomes values ('x < y'); end if; "
      "if x >= y then insert into outcomes values ('x >= y'); end if; end;"},
     "select what from outcomes union all select to_char(m.id) from meals m where m.id > 0 order by 1",
     "1|2|3|a = c|a > b|by map 1,3,2|x < y"},
    {"NestedTableOfObjectsInSqlAndPlsql",
     {"create type food_ot as object (name varchar2(30), price number)",
      "create type food_tab as table of food_ot",
      "create table menu (id number, dishes food_tab) nested table dishes store as menu_dishes",
      "insert into menu values (1, food_tab(food_ot('Soup', 5), food_ot('Cake', 3)))",
      "insert into menu values (2, food_tab())",
      "declare v food_tab; begin select dishes into v from menu where id = 1; v.extend; v(v.last) := food_ot('Tea', v(2).price - 2); "
      "update menu set dishes = v where id = 2; end;"},
     "select m.id, d.name, d.price from menu m, table(m.dishes) d order by 1, 3",
     "1,Cake,3|1,Soup,5|2,Tea,1|2,Cake,3|2,Soup,5"},
};

INSTANTIATE_TEST_SUITE_P(Forms, DemoScriptFormsTest, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<ScriptForm> &info) { return std::string(info.param.what); });

} // namespace
